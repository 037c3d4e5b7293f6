// SPDX-License-Identifier: MIT
// The Veltrane window as a page. The page shows its start values by itself; every byte of a
// boot.ini, the reading of one, the rule for what its texts hold, the preview colours, the card's
// answers and the messages come from the C++ core, compiled to WebAssembly (veltrane-core.js),
// which loads behind the controls. This script only wires the controls to it.
'use strict';

(function () {
    const $ = (id) => document.getElementById(id);
    const edits = ['Edit1', 'Edit2', 'Edit3', 'Edit4', 'Edit5', 'Edit6', 'Edit7', 'Edit8'].map($);
    const userEntries = edits.length / 2;
    const pathEdits = edits.slice(userEntries);
    const marks = pathEdits.map((_, i) => $(`PathMark${i + 1}`));
    const bars = [
        'ScrollBar1',
        'ScrollBar2',
        'ScrollBar3',
        'ScrollBar4',
        'ScrollBar5',
        'ScrollBar6',
    ].map($);
    const textBars = bars.slice(0, 3);
    const backgroundBars = bars.slice(3);
    const shapes = [$('Shape1'), $('Shape2')];
    const form = $('Form1');
    const menuButton = $('MenuButton');
    const menu = $('FormMenu');
    const commands = ['OpenCommand', 'CardCommand', 'MakeCommand'].map($);
    const channelMax = Number(bars[0].max);
    let core = null;
    let coreFailure = null;
    let words = null;

    // --- The language ------------------------------------------------------------------------

    // The languages the page speaks besides English, as po/LINGUAS lists them; each has its
    // translations in lang/LANGUAGE.js beside the page.
    const languages = ['de', 'es', 'fr', 'it', 'ko'];
    const chosenKey = 'veltrane-language';
    // Of a tag in any case and either separator (de, DE, de-CH, de_DE), the language the page
    // speaks: with the region where it has that, else without; '' for English, null for none.
    function spoken(tag) {
        const [base, region = ''] = String(tag).toLowerCase().split(/[-_]/);
        const named = [`${base}_${region.toUpperCase()}`, base].find((l) => languages.includes(l));
        return named ?? (base === 'en' ? '' : null);
    }
    // A language asked for in the page's address (?language=de), or chosen by hand before ('' for
    // English), over the browser's. The address may name a file the list lacks (en@pseudo).
    function wantedLanguage() {
        const asked = new URLSearchParams(location.search).get('language');
        if (asked !== null) return spoken(asked) ?? asked;
        let chosen = null;
        try {
            chosen = localStorage.getItem(chosenKey);
        } catch {
            // Storage off: the browser's languages decide.
        }
        if (chosen !== null) return chosen;
        for (const tag of navigator.languages || [navigator.language]) {
            const named = spoken(tag);
            if (named !== null) return named;
        }
        return '';
    }
    // Only a language's name: it names a file beside the page.
    const wanted = wantedLanguage();
    const language = /^[a-z]{2,3}(_[A-Z]{2})?(@[a-z]+)?$/.test(wanted) ? wanted : '';
    // The language's messages once its file has loaded: each English text with its plural forms.
    let catalogue = null;
    const tr = (message) => catalogue?.messages[message]?.[0] || message;

    // The only sentences that are not the core's: they say that the core is missing or not
    // there yet.
    const sayNoWebAssembly = () =>
        tr(
            'Veltrane cannot start: this browser does not run WebAssembly, which makes the bytes ' +
                'of boot.ini. Open the page in a browser with WebAssembly turned on.',
        );
    const sayCoreMissing = () =>
        tr(
            'Veltrane cannot start: veltrane-core.js, beside this page, did not load (it is ' +
                'missing, blocked or damaged). Open the page again from its whole folder.',
        );
    const sayWebAssemblyForbidden = () =>
        tr(
            "Veltrane cannot start: this page's server forbids it to run WebAssembly, which " +
                "makes the bytes of boot.ini. The server's Content-Security-Policy must allow " +
                "'wasm-unsafe-eval' in script-src; or open the page from its folder on disk.",
        );
    const sayWebAssemblyRefused = () =>
        tr(
            'Veltrane cannot start: this browser refused to run its WebAssembly, which makes ' +
                'the bytes of boot.ini. Allow WebAssembly for this page, or open it in another ' +
                'browser.',
        );
    const sayStarting = () => tr('Veltrane is still starting: try again in a moment.');

    // --- The core ---------------------------------------------------------------------------

    // Every call crosses by name, JSON in and JSON out, in the shape of veltrane-cli show --json.
    const text = (name, ...args) =>
        core.ccall(
            name,
            'string',
            args.map(() => 'string'),
            args,
        );
    const json = (name, request) =>
        JSON.parse(request === undefined ? text(name) : text(name, JSON.stringify(request)));

    // The bytes of a boot.ini, or {error} as the window would say it.
    function bootIniBytes(values) {
        const size = core.ccall('vt_make', 'number', ['string'], [JSON.stringify(values)]);
        const at = core._vt_buffer();
        if (size < 0) return JSON.parse(core.UTF8ToString(at));
        return core.HEAPU8.slice(at, at + size);
    }

    // The values of a boot.ini ({configuration, notice}), or {error} with the reader's message.
    function readBootIni(bytes, name) {
        const at = core._malloc(Math.max(bytes.length, 1));
        core.HEAPU8.set(bytes, at);
        try {
            return JSON.parse(
                core.ccall(
                    'vt_read',
                    'string',
                    ['number', 'number', 'string'],
                    [at, bytes.length, name],
                ),
            );
        } finally {
            core._free(at);
        }
    }

    const fit = (value) => text('vt_fit', value);
    // A typed or pasted text as the edit takes it, {text, notice}: its first line, fitted, and
    // what that changed in the window's words.
    const fitTyped = (value) => JSON.parse(text('vt_fit_typed', value));

    // --- The controls ----------------------------------------------------------------------

    function selected(name) {
        return Number(document.querySelector(`input[name="${name}"]:checked`).value);
    }

    function select(name, index) {
        document.querySelector(`input[name="${name}"][value="${index}"]`).checked = true;
    }

    const channels = (group) => {
        const [red, green, blue] = group.map((bar) => Number(bar.value));
        return { red, green, blue };
    };

    // The values the controls hold, in the core's shape.
    function readControls() {
        return {
            boot_default: { value: selected('BootDefault') },
            selection_default: { value: selected('SelectionDefault') + 1 },
            entries: edits.slice(0, userEntries).map((edit, i) => ({
                name: edit.value,
                path: pathEdits[i].value,
            })),
            text_color: channels(textBars),
            background_color: channels(backgroundBars),
        };
    }

    // Previews whose bars moved before the core came: they take their colour when it does.
    const movedBeforeCore = new Set();

    // What the values say: each bar's words, each preview's colour and words, the warnings.
    // `repaint` says which previews take their new colour.
    const describe = (repaint) => showDescription(json('vt_describe', readControls()), repaint);

    function showDescription(said, repaint) {
        bars.forEach((bar, i) => {
            bar.setAttribute('aria-valuetext', said.bars[i]);
            bar.title = said.bars[i];
        });
        shapes.forEach((shape, i) => {
            shape.setAttribute('aria-description', said.previews[i].words);
            if (repaint.includes(shape)) shape.style.backgroundColor = said.previews[i].color;
        });
        const box = $('ContrastWarning');
        box.hidden = said.warnings.length === 0;
        box.textContent = said.warnings.join(' ');
    }

    const previewOf = (bar) => (textBars.includes(bar) ? shapes[0] : shapes[1]);

    // Changed bars repaint their own previews only, as the window's handlers do.
    function barsChanged(changed) {
        const repaint = [...new Set(changed.map(previewOf))];
        if (core) describe(repaint);
        else repaint.forEach((shape) => movedBeforeCore.add(shape));
    }

    function setBar(bar, value) {
        const next = Math.min(channelMax, Math.max(0, value));
        if (Number(bar.value) === next) return;
        bar.value = String(next);
        barsChanged([bar]);
    }

    function setEdit(edit, value) {
        edit.value = fit(value);
        edit.setSelectionRange(0, 0);
        edit.scrollLeft = 0;
    }

    const channelList = (color) => [color.red, color.green, color.blue];

    // The previews follow through the bars, as on the window.
    function showConfiguration(values) {
        select('BootDefault', values.boot_default.value);
        select('SelectionDefault', values.selection_default.value - 1);
        values.entries.slice(0, userEntries).forEach((entry, i) => {
            setEdit(edits[i], entry.name);
            setEdit(pathEdits[i], entry.path);
        });
        // One description for all the bars that moved.
        const moved = [
            ...channelList(values.text_color).map((v, i) => [textBars[i], v]),
            ...channelList(values.background_color).map((v, i) => [backgroundBars[i], v]),
        ].filter(([bar, value]) => Number(bar.value) !== value);
        moved.forEach(([bar, value]) => {
            bar.value = String(value);
        });
        if (moved.length) barsChanged(moved.map(([bar]) => bar));
        checkCard();
    }

    // --- Edits hold exactly what the file gets ----------------------------------------------

    // What fitting a typed or pasted text changed, said as the window's note says it: beside
    // the controls, for a few seconds, to screen readers as it shows; Escape in its edit or
    // leaving the page takes it away.
    const note = $('Note');
    let noteTimer = 0;
    let noteEdit = null;

    function hideNote() {
        clearTimeout(noteTimer);
        note.textContent = '';
        noteEdit = null;
    }

    function tell(edit, notice) {
        if (!notice) return;
        clearTimeout(noteTimer);
        note.textContent = notice;
        noteEdit = edit;
        noteTimer = setTimeout(hideNote, 6000);
    }

    // Edits whose paste was cut at a line break before the core came: it says so when it does.
    const cutBeforeCore = new Set();

    function fitEdit(edit) {
        if (!core) return; // fitted when the core comes
        const cut = cutBeforeCore.delete(edit);
        const caret = edit.selectionStart;
        const before = fit(edit.value.slice(0, caret));
        const fitted = fitTyped(edit.value + (cut ? '\n' : ''));
        if (fitted.text !== edit.value) {
            edit.value = fitted.text;
            edit.setSelectionRange(before.length, before.length);
        }
        tell(edit, fitted.notice);
    }

    // A paste or a dropped text keeps what comes before its first line break.
    function insertFirstLine(edit, pasted) {
        const fitted = core ? fitTyped(pasted) : null;
        const firstLine = fitted ? fitted.text : pasted.split(/\r\n|\r|\n/)[0];
        if (!fitted && firstLine !== pasted) cutBeforeCore.add(edit);
        edit.setRangeText(firstLine, edit.selectionStart, edit.selectionEnd, 'end');
        if (fitted) tell(edit, fitted.notice);
        edited(edit);
    }

    // After any change a person made to an edit.
    function edited(edit) {
        if (pathEdits.includes(edit)) {
            checkCard();
            run(() => complete(edit));
        }
    }

    // A character beyond the basic plane may come as two input events, a half each (Firefox's
    // driver sends them so): the first half waits for the second.
    function halfTyped(edit) {
        const half = edit.value.charCodeAt(edit.selectionStart - 1);
        return half >= 0xd800 && half <= 0xdbff;
    }

    function setUpEdit(edit) {
        // Text being composed is not yet text: it is fitted once composed.
        edit.addEventListener('input', (event) => {
            if (event.isComposing || halfTyped(edit)) return;
            fitEdit(edit);
            edited(edit);
        });
        edit.addEventListener('compositionend', () => {
            fitEdit(edit);
            edited(edit);
        });
        edit.addEventListener('paste', (event) => {
            event.preventDefault();
            insertFirstLine(edit, event.clipboardData.getData('text/plain'));
        });
        edit.addEventListener('drop', (event) => {
            if (event.dataTransfer.files.length > 0) return; // a file opens, as on the window
            event.preventDefault();
            edit.focus();
            insertFirstLine(edit, event.dataTransfer.getData('text/plain'));
        });
        edit.addEventListener('keydown', (event) => {
            if (event.key === 'Escape' && noteEdit === edit) hideNote();
        });
    }

    // --- Scroll bars: steps of one on keys, arrows and clicks in the trough -----------------

    // Where the thumb's centre lies on the screen, from the thumb's width in the style sheet.
    function thumbCentre(bar) {
        const box = bar.getBoundingClientRect();
        // The bar may be drawn smaller than laid out (a narrow screen zooms the window).
        const scale = bar.offsetWidth ? box.width / bar.offsetWidth : 1;
        const thumb = parseFloat(getComputedStyle(bar).getPropertyValue('--thumb')) * scale;
        const border = bar.clientLeft * scale;
        const track = box.width - 2 * border - thumb;
        return {
            x: box.left + border + thumb / 2 + (Number(bar.value) / channelMax) * track,
            half: thumb / 2,
        };
    }

    // The browser's own keys do what the window's do, but for these: the window moves down and
    // right alike, and pages by one.
    const windowKeys = { ArrowDown: 1, PageDown: 1, ArrowUp: -1, PageUp: -1 };

    function setUpBar(bar) {
        bar.addEventListener('input', () => barsChanged([bar]));
        bar.addEventListener('keydown', (event) => {
            if (!(event.key in windowKeys)) return;
            event.preventDefault();
            setBar(bar, Number(bar.value) + windowKeys[event.key]);
        });
        // A finger moves the bar where it touches, as the browser does, but one that moves along
        // the page scrolls it: the browser gives the bar up then, and the bar goes back.
        let touched = null;
        bar.addEventListener('pointerdown', (event) => {
            touched = event.pointerType === 'touch' ? Number(bar.value) : null;
        });
        bar.addEventListener('pointercancel', () => {
            if (touched !== null) setBar(bar, touched);
            touched = null;
        });
        // A mouse press in the trough steps towards it; on the thumb it drags.
        bar.addEventListener('mousedown', (event) => {
            if (event.button !== 0 || event.sourceCapabilities?.firesTouchEvents) return;
            const thumb = thumbCentre(bar);
            if (Math.abs(event.clientX - thumb.x) <= thumb.half) return;
            event.preventDefault();
            bar.focus();
            setBar(bar, Number(bar.value) + (event.clientX > thumb.x ? 1 : -1));
        });
    }

    // --- Boxes --------------------------------------------------------------------------

    const openBox = () => document.querySelector('dialog[open]');

    function showBox(dialog, message) {
        if (message !== undefined) dialog.querySelector('.box-text').textContent = message;
        return new Promise((resolve) => {
            // A box closed and shown again at once still has the first closing's event to come:
            // only a close that leaves the box shut is this showing's.
            const closed = () => {
                if (dialog.open) return;
                dialog.removeEventListener('close', closed);
                resolve();
            };
            dialog.addEventListener('close', closed);
            dialog.showModal();
            dialog.querySelector('.box-ok').focus();
        });
    }

    const showError = (message) => showBox($('ErrorBox'), message);

    // Every task a person starts ends in a box if it fails in a way no step foresaw.
    function run(task) {
        task().catch((error) => showError(String(error?.message || error)));
    }

    // While a box is open it has the keys: focus stays on its OK, and the browser's own open
    // and save dialogs stay shut, as they would cover the box.
    function setUpBoxes() {
        document.querySelectorAll('dialog').forEach((dialog) => {
            dialog.addEventListener('cancel', () => dialog.close());
            dialog.querySelector('.box-ok').addEventListener('click', () => dialog.close());
        });
        document.addEventListener('keydown', (event) => {
            const box = openBox();
            if (!box) return;
            if (event.key === 'Tab') {
                event.preventDefault();
                box.querySelector('.box-ok').focus();
            } else if (shortcut(event)) {
                event.preventDefault();
            }
        });
    }

    // --- Waiting for the core ------------------------------------------------------------

    // A task that needs the core runs when it is there; before, the page says why not.
    async function withCore(task) {
        if (core) return task();
        if (coreFailure) return showError(coreFailure);
        return showBox($('NoticeBox'), sayStarting());
    }

    // --- Make boot.ini --------------------------------------------------------------------

    // A file the browser would not read or write, by the name of its exception, in the window's
    // words: the browser's own are English, whatever the page speaks.
    const fileError = (error, file, reading = false) =>
        json('vt_file_error', { name: String(error?.name), file, reading }).message;

    async function saveWithPicker(bytes) {
        let handle;
        try {
            handle = await window.showSaveFilePicker({
                suggestedName: 'boot.ini',
                types: [
                    {
                        description: words.file_type,
                        accept: { 'application/octet-stream': ['.ini'] },
                    },
                ],
            });
        } catch (error) {
            if (error.name === 'AbortError') return false; // cancelled: nothing written, nothing shown
            throw error;
        }
        try {
            const writable = await handle.createWritable();
            await writable.write(bytes);
            await writable.close();
        } catch (error) {
            await showError(fileError(error, handle.name));
            return false;
        }
        return true;
    }

    function download(bytes) {
        const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        const link = document.createElement('a');
        link.href = url;
        link.download = 'boot.ini';
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 60000);
    }

    async function makeBootIni() {
        const bytes = bootIniBytes(readControls());
        if (bytes.error) {
            await showError(bytes.error.message);
            return;
        }
        if (typeof window.showSaveFilePicker === 'function') {
            try {
                if (!(await saveWithPicker(bytes))) return;
            } catch (error) {
                await showError(fileError(error, 'boot.ini'));
                return;
            }
        } else {
            download(bytes);
        }
        await showBox($('DoneBox'));
    }

    // --- Opening a boot.ini -------------------------------------------------------------

    // `file` may be a promise of the File, as a card's entry gives it.
    async function openFile(file, name = file.name) {
        let bytes;
        try {
            bytes = new Uint8Array(await (await file).arrayBuffer());
        } catch (error) {
            await showError(fileError(error, name, true));
            return;
        }
        const read = readBootIni(bytes, name);
        if (read.error) {
            await showError(read.error.message);
            return;
        }
        showConfiguration(read.configuration);
        if (read.notice) await showBox($('NoticeBox'), read.notice);
    }

    const isBootIni = (name) => name.toLowerCase() === 'boot.ini';

    // A folder is the card (or a copy of it): it becomes the card, and its boot.ini opens. Of
    // several files, the first boot.ini opens; one file opens whatever its name.
    async function dropped(items, files) {
        const folder = items.find(({ entry }) => entry && entry.isDirectory);
        if (folder) {
            await useCard(droppedFolder(folder));
            return;
        }
        if (files.length === 1) {
            await openFile(files[0]);
            return;
        }
        const bootIni = files.find((file) => isBootIni(file.name));
        if (bootIni) await openFile(bootIni);
        else await showBox($('NoticeBox'), words.which_file);
    }

    const shortcut = (event) =>
        (event.ctrlKey || event.metaKey) &&
        !event.altKey &&
        ['o', 's'].includes(event.key.toLowerCase());

    function setUpOpening() {
        const picker = $('OpenFile');
        picker.addEventListener('change', () => {
            const file = picker.files[0];
            picker.value = '';
            if (file) run(() => openFile(file));
        });
        const carriesFiles = (event) =>
            event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');
        document.addEventListener('dragover', (event) => {
            if (!carriesFiles(event)) return;
            event.preventDefault();
            event.dataTransfer.dropEffect = 'copy';
        });
        document.addEventListener('drop', (event) => {
            if (!carriesFiles(event)) return;
            event.preventDefault();
            if (openBox()) return;
            // What was dropped can be read only while the drop lasts: take it now, open it after.
            const items = Array.from(event.dataTransfer.items)
                .filter((item) => item.kind === 'file')
                .map((item) => ({
                    entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null,
                    handle: item.getAsFileSystemHandle?.().catch(() => null),
                }));
            const files = Array.from(event.dataTransfer.files);
            setTimeout(() => run(() => withCore(() => dropped(items, files))), 0);
        });
        document.addEventListener('keydown', (event) => {
            if (!shortcut(event) || openBox()) return;
            event.preventDefault();
            closeMenu();
            run(event.key.toLowerCase() === 'o' ? openCommand : makeCommand);
        });
        const cardPicker = $('OpenCard');
        cardPicker.addEventListener('change', () => {
            const files = Array.from(cardPicker.files);
            cardPicker.value = '';
            if (files.length) run(() => useCard(fromFiles(files)));
        });
    }

    const openCommand = () => withCore(async () => $('OpenFile').click());
    const makeCommand = () => withCore(makeBootIni);

    // The card from a folder picker: the browser's own where it has one, else the file input's.
    const cardCommand = () =>
        withCore(async () => {
            if (typeof window.showDirectoryPicker !== 'function') {
                $('OpenCard').click();
                return;
            }
            let folder;
            try {
                folder = await window.showDirectoryPicker();
            } catch {
                // Cancelled, or refused: the browser says itself why it refuses a folder.
                return;
            }
            await useCard(fromHandle(folder));
        });

    // --- The window's menu --------------------------------------------------------------

    // From the button in the title bar, below it; from a right click on a free spot of the
    // window, where it was clicked. Keys move through it; Escape, Tab or a press elsewhere close
    // it, and the focus goes back where it was.
    let menuReturn = null;

    function openMenu(at) {
        if (form.disabled || openBox()) return;
        closeList();
        menuReturn = at ? document.activeElement : menuButton;
        menu.hidden = false;
        const frame = menu.offsetParent;
        const box = frame.getBoundingClientRect();
        const scale = box.width / frame.offsetWidth || 1; // a narrow screen zooms the window
        const [left, top] = at
            ? [
                  (at.x - box.left) / scale - frame.clientLeft,
                  (at.y - box.top) / scale - frame.clientTop,
              ]
            : [
                  menuButton.offsetLeft + menuButton.offsetWidth - menu.offsetWidth,
                  menuButton.offsetTop + menuButton.offsetHeight,
              ];
        menu.style.left = `${Math.max(0, Math.min(left, frame.clientWidth - menu.offsetWidth))}px`;
        menu.style.top = `${top}px`;
        menuButton.setAttribute('aria-expanded', 'true');
        commands[0].focus();
    }

    function closeMenu(refocus = false) {
        if (menu.hidden) return;
        menu.hidden = true;
        menuButton.setAttribute('aria-expanded', 'false');
        if (refocus) menuReturn?.focus();
    }

    function setUpMenu() {
        menuButton.addEventListener('click', () => (menu.hidden ? openMenu() : closeMenu(true)));
        menuButton.addEventListener('keydown', (event) => {
            if (event.key !== 'ArrowDown' || !menu.hidden) return;
            event.preventDefault();
            openMenu();
        });
        const actions = [openCommand, cardCommand, makeCommand];
        commands.forEach((command, i) =>
            command.addEventListener('click', () => {
                closeMenu(true);
                run(actions[i]);
            }),
        );
        menu.addEventListener('keydown', (event) => {
            const at = commands.indexOf(document.activeElement);
            const to = {
                ArrowDown: at + 1,
                ArrowUp: at - 1,
                Home: 0,
                End: commands.length - 1,
            }[event.key];
            if (to !== undefined) commands[(to + commands.length) % commands.length].focus();
            else if (event.key === 'Escape' || event.key === 'Tab') closeMenu(true);
            else return;
            event.preventDefault();
        });
        menu.addEventListener('focusout', (event) => {
            if (!menu.contains(event.relatedTarget) && event.relatedTarget !== menuButton)
                closeMenu();
        });
        document.addEventListener('pointerdown', (event) => {
            if (!menu.contains(event.target) && event.target !== menuButton) closeMenu();
        });
        // A right press on a free spot takes no focus, as in the window: the menu it opens goes
        // back to the control that had it.
        document.querySelector('.window').addEventListener('mousedown', (event) => {
            if (event.button === 2 && !event.target.closest('input, button, select, .menu'))
                event.preventDefault();
        });
        document.querySelector('.window').addEventListener('contextmenu', (event) => {
            // On a control the browser's own menu stays: an edit's is for its text.
            if (event.target.closest('input, button, .menu')) return;
            event.preventDefault();
            openMenu({ x: event.clientX, y: event.clientY });
        });
    }

    // --- The card ------------------------------------------------------------------------

    // What the page knows of the card: the folder dropped or chosen, and the folders listed so
    // far, named by their names from the card's top joined by '/'. The core answers from these
    // listings and says which folder it still needs; the page lists it and asks again.
    let card = null;

    // An entry of the card as the browser gives it, a drop's entry, a picker's handle or a file
    // input's files: {name, folder, list() for a folder's entries, file() for a file's File}.
    const fromEntry = (entry) => ({
        name: entry.name,
        folder: entry.isDirectory,
        list: () => readFolder(entry).then((entries) => entries.map(fromEntry)),
        file: () => new Promise((resolve, reject) => entry.file(resolve, reject)),
    });

    const fromHandle = (handle) => ({
        name: handle.name,
        folder: handle.kind === 'directory',
        list: async () => {
            const entries = [];
            for await (const child of handle.values()) entries.push(fromHandle(child));
            return entries;
        },
        file: () => handle.getFile(),
    });

    // A folder dropped, read as an entry; Chromium refuses that to a page opened from disk, and
    // lets it read the folder's handle instead.
    function droppedFolder({ entry, handle }) {
        const folder = fromEntry(entry);
        const asEntry = folder.list;
        folder.list = () =>
            asEntry().catch(async (error) => {
                const other = await handle;
                if (other?.kind !== 'directory') throw error;
                return fromHandle(other).list();
            });
        return folder;
    }

    // A folder chosen with the file input, from its files' paths: it has no empty folders.
    function fromFiles(files) {
        const folder = (name) => {
            const entries = new Map();
            return { name, folder: true, entries, list: async () => [...entries.values()] };
        };
        const root = folder(files[0].webkitRelativePath.split('/')[0]);
        files.forEach((file) => {
            const parent = file.webkitRelativePath
                .split('/')
                .slice(1, -1)
                .reduce((at, name) => {
                    if (!at.entries.has(name)) at.entries.set(name, folder(name));
                    return at.entries.get(name);
                }, root);
            parent.entries.set(file.name, {
                name: file.name,
                folder: false,
                file: async () => file,
            });
        });
        return root;
    }

    function newCard(root) {
        return {
            name: root.name,
            // Listed: [{name, folder}], or null when it cannot be listed. Without a prototype, so
            // that a folder called "constructor" is not taken as listed already.
            folders: Object.create(null),
            entries: new Map([['', root]]), // every entry seen, by its name from the top
            listing: new Map(), // folders being listed
        };
    }

    const childKey = (key, name) => (key ? `${key}/${name}` : name);

    // A folder's entries, a batch at a time as the browser gives them.
    function readFolder(folder) {
        return new Promise((resolve, reject) => {
            const reader = folder.createReader();
            const all = [];
            const next = () =>
                reader.readEntries((batch) => {
                    if (batch.length === 0) {
                        resolve(all);
                        return;
                    }
                    all.push(...batch);
                    next();
                }, reject);
            next();
        });
    }

    // The listing of a folder, remembering every entry in it. Only what lies below the folder
    // dropped can be reached: the browser gives no way out of it.
    async function listing(current, key) {
        const folder = current.entries.get(key);
        if (!folder || !folder.folder) return null;
        try {
            const entries = await folder.list();
            entries.forEach((entry) => current.entries.set(childKey(key, entry.name), entry));
            return entries.map(({ name, folder }) => ({ name, folder }));
        } catch {
            return null;
        }
    }

    function listFolder(current, key) {
        if (key in current.folders) return Promise.resolve();
        if (!current.listing.has(key)) {
            current.listing.set(
                key,
                listing(current, key).then((entries) => {
                    current.folders[key] = entries;
                    current.listing.delete(key);
                }),
            );
        }
        return current.listing.get(key);
    }

    function showMarks(answers) {
        pathEdits.forEach((edit, i) => {
            const said = answers ? answers[i].words : '';
            const mark = marks[i];
            mark.hidden = !said;
            edit.classList.toggle('missing', Boolean(said));
            if (said) {
                mark.title = said;
                mark.setAttribute('aria-label', said);
                edit.setAttribute('aria-describedby', mark.id);
            } else {
                mark.removeAttribute('title');
                mark.removeAttribute('aria-label');
                edit.removeAttribute('aria-describedby');
            }
        });
    }

    // Which card the paths are checked against, and a way to forget it.
    function showCard(said) {
        $('CardLine').hidden = !said;
        $('CardName').textContent = said || '';
    }

    // The marks for the paths as they are now, once every folder they need is listed.
    async function checkPaths() {
        for (;;) {
            const current = card;
            if (!current || !core) {
                showMarks(null);
                showCard(null);
                return;
            }
            const said = json('vt_card_check', {
                paths: pathEdits.map((edit) => edit.value),
                root: current.name,
                folders: current.folders,
            });
            if (said.error) throw new Error(said.error.message);
            showMarks(said.entries);
            showCard(said.card);
            if (said.to_list.length === 0) return;
            await Promise.all(said.to_list.map((key) => listFolder(current, key)));
            if (card !== current) return;
        }
    }

    const checkCard = () => run(checkPaths);

    // --- Completion from the card ----------------------------------------------------------

    const list = $('PathList');
    let offered = null; // {edit, proposals, active}

    function closeList() {
        if (!offered) return;
        offered.edit.setAttribute('aria-expanded', 'false');
        offered.edit.removeAttribute('aria-activedescendant');
        list.hidden = true;
        list.replaceChildren();
        offered = null;
    }

    function highlight(index) {
        offered.active = index;
        Array.from(list.children).forEach((option, i) => {
            option.setAttribute('aria-selected', String(i === index));
            if (i === index) option.scrollIntoView({ block: 'nearest' });
        });
        offered.edit.setAttribute('aria-activedescendant', `PathOption${index}`);
    }

    function offer(edit, proposals) {
        closeList();
        if (proposals.length === 0 || (proposals.length === 1 && proposals[0] === edit.value))
            return;
        offered = { edit, proposals, active: -1 };
        list.replaceChildren(
            ...proposals.map((proposal, i) => {
                const option = document.createElement('li');
                option.id = `PathOption${i}`;
                option.setAttribute('role', 'option');
                option.setAttribute('aria-selected', 'false');
                option.textContent = proposal;
                return option;
            }),
        );
        list.style.left = `${edit.offsetLeft}px`;
        list.style.top = `${edit.offsetTop + edit.offsetHeight}px`;
        list.style.minWidth = `${edit.offsetWidth}px`;
        list.hidden = false;
        // Long names stay within the window: the list moves left rather than past its edge.
        const beyond = list.offsetLeft + list.offsetWidth - list.offsetParent.clientWidth;
        if (beyond > 0) list.style.left = `${Math.max(0, edit.offsetLeft - beyond)}px`;
        edit.setAttribute('aria-expanded', 'true');
    }

    // Proposals for what the edit holds now, once the folder being typed in is listed.
    async function complete(edit) {
        for (;;) {
            const current = card;
            const typed = edit.value;
            if (!current || !core) {
                closeList();
                return;
            }
            const said = json('vt_card_complete', { typed, folders: current.folders });
            if (said.error) throw new Error(said.error.message);
            if (said.to_list === null) {
                // An answer to text that has changed since, or to an edit left, is of no use.
                if (edit.value === typed && document.activeElement === edit)
                    offer(edit, said.proposals);
                return;
            }
            await listFolder(current, said.to_list);
            if (card !== current || edit.value !== typed) return;
        }
    }

    // A proposal taken: a folder is typed on into, and what it holds is offered.
    function take(proposal) {
        const { edit } = offered;
        closeList();
        edit.value = proposal;
        edit.setSelectionRange(proposal.length, proposal.length);
        fitEdit(edit);
        edited(edit);
    }

    function setUpCompletion() {
        pathEdits.forEach((edit) => {
            edit.addEventListener('keydown', (event) => {
                const open = offered && offered.edit === edit;
                if (event.key === 'ArrowDown' && !event.altKey) {
                    event.preventDefault();
                    if (!open) run(() => complete(edit));
                    else highlight(Math.min(offered.active + 1, offered.proposals.length - 1));
                } else if (event.key === 'ArrowUp' && open) {
                    event.preventDefault();
                    highlight(Math.max(offered.active - 1, 0));
                } else if (event.key === 'Enter' && open && offered.active >= 0) {
                    event.preventDefault();
                    take(offered.proposals[offered.active]);
                } else if (event.key === 'Escape' && open) {
                    event.preventDefault();
                    closeList();
                }
            });
            edit.addEventListener('blur', closeList);
        });
        // A press on a proposal keeps the focus in the edit, and takes the proposal.
        list.addEventListener('mousedown', (event) => event.preventDefault());
        list.addEventListener('click', (event) => {
            const option = event.target.closest('[role="option"]');
            if (option && offered)
                take(offered.proposals[Number(option.id.slice('PathOption'.length))]);
        });
        marks.forEach((mark, i) => mark.addEventListener('click', () => pathEdits[i].focus()));
    }

    const bootIniIn = (entries) => entries?.find((entry) => !entry.folder && isBootIni(entry.name));
    const isGp32 = (name) => name.toLowerCase() === 'gp32';

    // Every folder of the card, listed, so that the card's line counts all of its files.
    async function listAll(current) {
        const keys = [''];
        while (keys.length > 0 && card === current) {
            const key = keys.pop();
            await listFolder(current, key);
            (current.folders[key] || [])
                .filter((entry) => entry.folder)
                .forEach((entry) => keys.push(childKey(key, entry.name)));
        }
    }

    // A folder dropped or chosen is the card, its boot.ini at its top or in its gp32 folder. A
    // card's gp32 folder alone opens its boot.ini, but the card's other folders are out of
    // sight: it checks no paths and says so.
    async function useCard(root) {
        closeList();
        const current = newCard(root);
        await listFolder(current, '');
        const top = current.folders[''];
        if (!top) {
            await showBox($('NoticeBox'), words.not_readable);
            return;
        }
        let bootIni = bootIniIn(top)?.name;
        const gp32Folder = Boolean(bootIni) && isGp32(root.name);
        const gp32 = top.find((entry) => entry.folder && isGp32(entry.name));
        if (!bootIni && gp32) {
            await listFolder(current, gp32.name);
            const inside = bootIniIn(current.folders[gp32.name]);
            if (inside) bootIni = childKey(gp32.name, inside.name);
        }
        card = gp32Folder ? null : current;
        if (bootIni) await openFile(current.entries.get(bootIni).file(), bootIni.split('/').pop());
        else checkCard(); // opening a file checks the paths it shows
        if (gp32Folder) {
            await showBox($('NoticeBox'), words.gp32_folder);
            return;
        }
        await listAll(current);
        if (card === current) await checkPaths();
    }

    function forgetCard() {
        card = null;
        closeList();
        checkCard();
        menuButton.focus();
    }

    // Back from elsewhere, the card may hold other files: what was listed is listed again, and
    // the marks follow.
    async function relistCard() {
        const current = card;
        if (!current) return;
        const fresh = Object.create(null);
        await Promise.all(
            Object.keys(current.folders).map(async (key) => {
                fresh[key] = await listing(current, key);
            }),
        );
        if (card !== current) return;
        current.folders = fresh;
        await checkPaths();
    }

    // --- Start-up -----------------------------------------------------------------------

    // The core arrived: it takes over the words, fits what was typed meanwhile, and describes
    // the values.
    function coreArrived(module) {
        core = module;
        if (catalogue) text('vt_use_language', JSON.stringify(catalogue));
        showWords(json('vt_page_words'));
        edits.forEach(fitEdit);
        describe([...movedBeforeCore]);
        document.body.dataset.core = 'ready';
        performance.mark('veltrane-core');
    }

    // The words the page shows: the language file's as soon as it has loaded, which are the
    // core's for the language, and the core's when it comes. In English the HTML has them too.
    function showWords(said) {
        words = said;
        document.title = words.caption;
        $('Caption').textContent = words.caption;
        $('DoneCaption').textContent = words.done_caption;
        $('DoneText').textContent = words.done;
        edits.forEach((edit, i) => edit.setAttribute('aria-label', words.edits[i]));
        document
            .querySelectorAll('input[name="BootDefault"]')
            .forEach((radio, i) => radio.setAttribute('aria-label', words.boot_default_marks[i]));
        document.querySelectorAll('input[name="SelectionDefault"]').forEach((radio, i) => {
            radio.setAttribute('aria-label', words.selection_default_marks[i]);
            if (i >= userEntries) radio.nextSibling.textContent = words.entries[i + 1];
        });
        menuButton.setAttribute('aria-label', words.menu);
        menu.setAttribute('aria-label', words.menu);
        commands.forEach((command, i) => {
            command.textContent = words[['open', 'card', 'make'][i]];
        });
        $('ForgetCard').textContent = words.forget;
        words.labels.forEach((label, i) => {
            $(`Label${i + 1}`).textContent = label;
        });
        shapes.forEach((shape, i) => shape.setAttribute('aria-label', words.previews[i]));
        ['RadioGroup1', 'RadioGroup2'].forEach((group, i) => {
            $(group).querySelector('legend').textContent = words.groups[i];
        });
        $('Button1').textContent = words.button;
        bars.forEach((bar, i) => bar.setAttribute('aria-label', words.bars[i]));
        $('StaticText1').textContent = words.entries[0];
        $('PathList').setAttribute('aria-label', words.card_files);
        document.querySelectorAll('.box-ok').forEach((ok) => {
            ok.textContent = words.ok;
        });
        $('Language').setAttribute('aria-label', words.language);
    }

    // The language's file has loaded: the page speaks it from now on, its core or not.
    function speak(loaded) {
        catalogue = loaded;
        document.documentElement.lang = language.replace('@', '-x-');
        showWords(loaded.page.words);
        // The start values' words, unless a bar has moved since.
        if (movedBeforeCore.size === 0) showDescription(loaded.page.start, []);
        fitPreviews();
        window.addEventListener('resize', fitPreviews);
    }

    // A language's names of the channels may be longer than English's: the previews move right
    // of them, as the window's do. The screen's width changes the font, so this is measured
    // again then.
    function fitPreviews() {
        form.style.setProperty('--preview-shift', '0px');
        const labels = [3, 4, 5, 6, 7, 8].map((i) => $(`Label${i}`).getBoundingClientRect());
        const room = 8 * (shapes[0].getBoundingClientRect().width / 33);
        const shift =
            Math.max(...labels.map((r) => r.right)) + room - shapes[0].getBoundingClientRect().left;
        if (shift > 0) form.style.setProperty('--preview-shift', `${shift / zoomOf(form)}px`);
    }
    const zoomOf = (element) => element.getBoundingClientRect().width / element.offsetWidth || 1;

    // The languages to choose from, each by its own name; the choice is remembered, and the
    // page opens again in it.
    function setUpLanguages() {
        const choice = $('Language');
        for (const code of ['', ...languages]) {
            const option = document.createElement('option');
            option.value = code;
            option.lang = code || 'en';
            option.textContent = new Intl.DisplayNames([code || 'en'], { type: 'language' }).of(
                code || 'en',
            );
            choice.append(option);
        }
        choice.value = languages.includes(language) ? language : '';
        choice.disabled = false;
        choice.addEventListener('change', () => {
            try {
                localStorage.setItem(chosenKey, choice.value);
            } catch {
                // Not remembered: the page still opens in it now.
            }
            // Without the address's language, which would go over the choice.
            const address = new URL(location.href);
            address.searchParams.delete('language');
            location.assign(address.href);
        });
    }

    // Without the core nothing works: the controls go off, and a line says why for as long as
    // the page is open. A box says it too, once a box open now is closed.
    function coreFailed(message) {
        if (coreFailure) return;
        core = null;
        coreFailure = message;
        document.body.dataset.core = 'failed';
        closeList();
        closeMenu();
        form.disabled = true;
        menuButton.disabled = true;
        $('Failure').textContent = message;
        $('Failure').hidden = false;
        const box = openBox();
        if (box) box.addEventListener('close', () => run(() => showError(message)), { once: true });
        else run(() => showError(message));
    }

    // A script beside the page, which file:// allows; settled once it has run or failed.
    const loadScript = (src) =>
        new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = src;
            script.addEventListener('load', resolve);
            script.addEventListener('error', reject);
            document.head.append(script);
        });

    // The language's file, if the page speaks another; without it the page stays English. It
    // loads beside the core, and the core waits for it: the core speaks it too.
    function loadLanguage() {
        if (!language) return Promise.resolve();
        return loadScript(`lang/${encodeURIComponent(language)}.js` + '?v=89152a614aa81c97').then(
            () => {
                const loaded = self.veltraneLanguage;
                if (loaded?.language === language && loaded.page) speak(loaded);
            },
            () => {},
        );
    }

    // The core compiles in the background while the page is already in use.
    function loadCore(languageLoaded) {
        const failed = (say) => languageLoaded.then(() => coreFailed(say()));
        if (typeof WebAssembly !== 'object') {
            failed(sayNoWebAssembly);
            return;
        }
        // A host's policy that forbids WebAssembly reports it as a violation.
        let forbidden = false;
        const violated = (event) => {
            if (/wasm/.test(event.blockedURI)) forbidden = true;
        };
        document.addEventListener('securitypolicyviolation', violated);
        loadScript('veltrane-core.js?v=89152a614aa81c97')
            .then(
                () =>
                    window.VeltraneCore().catch(async () => {
                        const why = await whyNoWebAssembly(() => forbidden);
                        return Promise.reject(why);
                    }),
                () => Promise.reject(sayCoreMissing),
            )
            .then((module) => languageLoaded.then(() => coreArrived(module)))
            .catch((why) => failed(typeof why === 'function' ? why : sayCoreMissing))
            .finally(() => document.removeEventListener('securitypolicyviolation', violated));
    }

    // Why a core that loaded did not start: WebAssembly forbidden by the host's policy, refused
    // by the browser, or else the core itself damaged. The smallest module tells: it compiles
    // wherever WebAssembly may run.
    async function whyNoWebAssembly(forbidden) {
        let refusal = null;
        try {
            new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
        } catch (error) {
            refusal = error;
        }
        // The policy's report comes as a task of its own.
        await new Promise((resolve) => setTimeout(resolve, 0));
        if (forbidden() || /Content.Security.Policy|CSP/i.test(String(refusal?.message)))
            return sayWebAssemblyForbidden;
        return refusal ? sayWebAssemblyRefused : sayCoreMissing;
    }

    // Served over https (or from this computer), the page can be installed as an app and keeps
    // working offline. From a folder on disk it stays a page: browsers fetch no manifest there.
    function offerInstalling() {
        if (!window.isSecureContext || location.protocol === 'file:') return;
        const manifest = document.createElement('link');
        manifest.rel = 'manifest';
        manifest.href = 'manifest.webmanifest';
        document.head.append(manifest);
        if (!('serviceWorker' in navigator)) return;
        // After the page's load, which may have come already.
        const register = () =>
            navigator.serviceWorker.register('sw.js').catch(() => {
                // Without it the page works as before, online.
            });
        if (document.readyState === 'complete') register();
        else window.addEventListener('load', register);
        // The worker keeps the page's language for offline use, in its own version: the one
        // that serves the page now, and one that takes over (the first, or an update).
        const keep = () => navigator.serviceWorker.controller?.postMessage({ language });
        if (!language) return;
        keep();
        navigator.serviceWorker.addEventListener('controllerchange', keep);
    }

    // Once the first frame is on the screen, as the browser's paint timing reports it (a frame
    // callback can come while the browser still holds its first paint back); a page opened
    // behind others paints nothing: then a moment later.
    function afterFirstPaint(task) {
        let done = false;
        const once = () => {
            if (done) return;
            done = true;
            task();
        };
        try {
            new PerformanceObserver((list, observer) => {
                if (list.getEntriesByName('first-contentful-paint').length === 0) return;
                observer.disconnect();
                setTimeout(once, 0);
            }).observe({ type: 'paint', buffered: true });
        } catch {
            // No paint timing: the moment below.
        }
        setTimeout(once, 300);
    }

    edits.forEach(setUpEdit);
    bars.forEach(setUpBar);
    setUpBoxes();
    setUpOpening();
    setUpMenu();
    setUpCompletion();
    $('Button1').addEventListener('click', () => run(makeCommand));
    $('ForgetCard').addEventListener('click', forgetCard);
    window.addEventListener('focus', () => run(relistCard));
    window.addEventListener('blur', hideNote);
    // The controls work at once: the page's HTML has them off for when this script cannot run.
    form.disabled = false;
    menuButton.disabled = false;
    // Focused as the first frame is laid out, rather than laying the page out for it now.
    requestAnimationFrame(() => {
        if (document.activeElement === document.body) edits[0].focus();
        document.body.dataset.ready = 'true';
        performance.mark('veltrane-ready');
    });
    // What the first frame does not show waits for it: the core, whose script takes the main
    // thread a while before it compiles behind it, and the languages' names.
    const languageLoaded = loadLanguage();
    afterFirstPaint(() => {
        loadCore(languageLoaded);
        setUpLanguages();
        offerInstalling();
    });
})();
