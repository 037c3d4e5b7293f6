// SPDX-License-Identifier: MIT
// The Veltrane window as a page. Every byte of a boot.ini, the reading of one, the rule for
// what its texts hold, the preview colours and the messages come from the C++ core, compiled to
// WebAssembly (veltrane-core.js); this script only wires the controls to it.
'use strict';

(function () {
    const $ = (id) => document.getElementById(id);
    const edits = ['Edit1', 'Edit2', 'Edit3', 'Edit4', 'Edit5', 'Edit6', 'Edit7', 'Edit8'].map($);
    const bars = ['ScrollBar1', 'ScrollBar2', 'ScrollBar3', 'ScrollBar4', 'ScrollBar5', 'ScrollBar6'].map($);
    const textBars = bars.slice(0, 3);
    const backgroundBars = bars.slice(3);
    let core = null;

    // --- The core ---------------------------------------------------------------------------

    // Every call crosses by name, JSON in and JSON out, in the shape of veltrane-cli show --json.
    const text = (name, ...args) => core.ccall(name, 'string', args.map(() => 'string'), args);
    const json = (name, ...args) => JSON.parse(text(name, ...args));

    // The bytes of a boot.ini, or {error} as the window would say it.
    function bootIniBytes(values) {
        const size = core.ccall('vt_make', 'number', ['string'], [JSON.stringify(values)]);
        const at = core._vt_buffer();
        if (size < 0)
            return JSON.parse(core.UTF8ToString(at));
        return core.HEAPU8.slice(at, at + size);
    }

    // The values of a boot.ini ({configuration, notice}), or {error} with the reader's message.
    function readBootIni(bytes, name) {
        const at = core._malloc(Math.max(bytes.length, 1));
        core.HEAPU8.set(bytes, at);
        try {
            return JSON.parse(core.ccall('vt_read', 'string', ['number', 'number', 'string'],
                [at, bytes.length, name]));
        } finally {
            core._free(at);
        }
    }

    const fit = (value) => text('vt_fit', value);

    // --- The controls ----------------------------------------------------------------------

    const channelsOf = (group) => group.map((bar) => Number(bar.value));

    function radioGroup(fieldset, name, captions, labels) {
        const rects = json('vt_arrange', JSON.stringify({
            count: labels.length, columns: 1, width: fieldset.offsetWidth,
            height: fieldset.offsetHeight, text_height: constants.text_height,
        }));
        rects.forEach((r, i) => {
            const choice = document.createElement('label');
            choice.className = 'choice';
            choice.style.cssText = `left:${r.left}px;top:${r.top}px;width:${r.width}px;height:${r.height}px`;
            const input = document.createElement('input');
            input.type = 'radio';
            input.name = name;
            input.value = String(i);
            input.setAttribute('aria-label', labels[i]);
            choice.append(input, captions[i] || '');
            fieldset.append(choice);
        });
    }

    function selected(name) {
        return Number(document.querySelector(`input[name="${name}"]:checked`).value);
    }

    function select(name, index) {
        document.querySelector(`input[name="${name}"][value="${index}"]`).checked = true;
    }

    const channels = (group) => {
        const [red, green, blue] = channelsOf(group);
        return { red, green, blue };
    };

    // The values the controls hold, in the core's shape.
    function readControls() {
        return {
            boot_default: { value: selected('BootDefault') },
            selection_default: { value: selected('SelectionDefault') + 1 },
            entries: edits.slice(0, constants.user_entries).map((edit, i) => ({
                name: edit.value, path: edits[constants.user_entries + i].value,
            })),
            text_color: channels(textBars),
            background_color: channels(backgroundBars),
        };
    }

    // What the values say: each bar's words, each preview's colour and words, the warnings.
    // `shapes` says which previews take their new colour.
    function describe(shapes) {
        const said = json('vt_describe', JSON.stringify(readControls()));
        bars.forEach((bar, i) => {
            bar.setAttribute('aria-valuetext', said.bars[i]);
            bar.title = said.bars[i];
        });
        [$('Shape1'), $('Shape2')].forEach((shape, i) => {
            shape.setAttribute('aria-description', said.previews[i].words);
            if (shapes.includes(shape))
                shape.style.backgroundColor = said.previews[i].color;
        });
        const box = $('ContrastWarning');
        box.hidden = said.warnings.length === 0;
        box.textContent = said.warnings.join(' ');
    }

    // A bar's change repaints its own preview only, as the window's handlers do.
    function barChanged(bar) {
        describe([textBars.includes(bar) ? $('Shape1') : $('Shape2')]);
    }

    function setBar(bar, value) {
        const next = Math.min(constants.channel_max, Math.max(0, value));
        if (Number(bar.value) === next)
            return;
        bar.value = String(next);
        barChanged(bar);
    }

    function setEdit(edit, value) {
        edit.value = fit(value);
        edit.setSelectionRange(0, 0);
        edit.scrollLeft = 0;
    }

    const channelList = (color) => [color.red, color.green, color.blue];

    function showChoicesAndTexts(values) {
        select('BootDefault', values.boot_default.value);
        select('SelectionDefault', values.selection_default.value - 1);
        values.entries.slice(0, constants.user_entries).forEach((entry, i) => {
            setEdit(edits[i], entry.name);
            setEdit(edits[constants.user_entries + i], entry.path);
        });
    }

    // The previews follow through the bars, as on the window.
    function showConfiguration(values) {
        showChoicesAndTexts(values);
        channelList(values.text_color).forEach((v, i) => setBar(textBars[i], v));
        channelList(values.background_color).forEach((v, i) => setBar(backgroundBars[i], v));
    }

    // --- Edits hold exactly what the file gets ----------------------------------------------

    function fitEdit(edit) {
        const caret = edit.selectionStart;
        const before = fit(edit.value.slice(0, caret));
        const fitted = fit(edit.value);
        if (fitted !== edit.value) {
            edit.value = fitted;
            edit.setSelectionRange(before.length, before.length);
        }
    }

    // A paste or a dropped text keeps what comes before its first line break.
    function insertFirstLine(edit, pasted) {
        const firstLine = pasted.split(/\r\n|\r|\n/)[0];
        edit.setRangeText(firstLine, edit.selectionStart, edit.selectionEnd, 'end');
        fitEdit(edit);
    }

    function setUpEdit(edit) {
        edit.addEventListener('input', () => fitEdit(edit));
        edit.addEventListener('paste', (event) => {
            event.preventDefault();
            insertFirstLine(edit, event.clipboardData.getData('text/plain'));
        });
        edit.addEventListener('drop', (event) => {
            if (event.dataTransfer.files.length > 0)
                return; // a file opens, as on the window
            event.preventDefault();
            edit.focus();
            insertFirstLine(edit, event.dataTransfer.getData('text/plain'));
        });
    }

    // --- Scroll bars: steps of one on keys, arrows and clicks in the trough -----------------

    const kThumbWidth = 15;

    function onThumb(bar, x) {
        const box = bar.getBoundingClientRect();
        const centre = box.left + kThumbWidth / 2 +
            (Number(bar.value) / constants.channel_max) * (box.width - kThumbWidth);
        return Math.abs(x - centre) <= kThumbWidth / 2;
    }

    function setUpBar(bar) {
        bar.min = '0';
        bar.max = String(constants.channel_max);
        bar.step = '1';
        bar.addEventListener('input', () => barChanged(bar));
        bar.addEventListener('keydown', (event) => {
            const value = Number(bar.value);
            const moves = {
                ArrowRight: value + 1, ArrowDown: value + 1, PageDown: value + 1,
                ArrowLeft: value - 1, ArrowUp: value - 1, PageUp: value - 1,
                Home: 0, End: constants.channel_max,
            };
            if (!(event.key in moves))
                return;
            event.preventDefault();
            setBar(bar, moves[event.key]);
        });
        // A press in the trough steps towards it; a press on the thumb drags it.
        bar.addEventListener('mousedown', (event) => {
            if (event.button !== 0 || onThumb(bar, event.clientX))
                return;
            event.preventDefault();
            bar.focus();
            const box = bar.getBoundingClientRect();
            const thumb = box.left + kThumbWidth / 2 +
                (Number(bar.value) / constants.channel_max) * (box.width - kThumbWidth);
            setBar(bar, Number(bar.value) + (event.clientX > thumb ? 1 : -1));
        });
    }

    // --- Boxes --------------------------------------------------------------------------

    function showBox(dialog, message) {
        if (message !== undefined)
            dialog.querySelector('.box-text').textContent = message;
        return new Promise((resolve) => {
            const ok = dialog.querySelector('.box-ok');
            const close = () => dialog.close();
            ok.addEventListener('click', close, { once: true });
            dialog.addEventListener('close', () => {
                ok.removeEventListener('click', close);
                resolve();
            }, { once: true });
            dialog.showModal();
            ok.focus();
        });
    }

    const showError = (message) => showBox($('ErrorBox'), message);
    const anyBoxOpen = () => document.querySelector('dialog[open]') !== null;

    // --- Make boot.ini --------------------------------------------------------------------

    // A refused save, by the name of the browser's exception, in the window's words.
    const writeError = (error, file) => json('vt_write_error',
        JSON.stringify({ name: error.name, file, message: error.message || '' })).message;

    async function saveWithPicker(bytes) {
        let handle;
        try {
            handle = await window.showSaveFilePicker({
                suggestedName: 'boot.ini',
                types: [{
                    description: 'Gp32 boot configuration (boot.ini)',
                    accept: { 'application/octet-stream': ['.ini'] },
                }],
            });
        } catch (error) {
            if (error.name === 'AbortError')
                return false; // cancelled: nothing written, nothing shown
            throw error;
        }
        try {
            const writable = await handle.createWritable();
            await writable.write(bytes);
            await writable.close();
        } catch (error) {
            await showError(writeError(error, handle.name));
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
                if (!(await saveWithPicker(bytes)))
                    return;
            } catch (error) {
                await showError(writeError(error, 'boot.ini'));
                return;
            }
        } else {
            download(bytes);
        }
        await showBox($('DoneBox'));
    }

    // --- Opening a boot.ini -------------------------------------------------------------

    async function openFile(file) {
        const read = readBootIni(new Uint8Array(await file.arrayBuffer()), file.name);
        if (read.error) {
            await showError(read.error.message);
            return;
        }
        showConfiguration(read.configuration);
        if (read.notice)
            await showBox($('NoticeBox'), read.notice);
    }

    function setUpOpening() {
        const picker = $('OpenFile');
        picker.addEventListener('change', () => {
            const file = picker.files[0];
            picker.value = '';
            if (file)
                openFile(file);
        });
        const carriesFiles = (event) => event.dataTransfer && Array.from(event.dataTransfer.types).includes('Files');
        document.addEventListener('dragover', (event) => {
            if (!carriesFiles(event))
                return;
            event.preventDefault();
            event.dataTransfer.dropEffect = 'copy';
        });
        document.addEventListener('drop', (event) => {
            if (!carriesFiles(event))
                return;
            event.preventDefault();
            const files = event.dataTransfer.files;
            if (files.length === 1 && !anyBoxOpen())
                setTimeout(() => openFile(files[0]), 0);
        });
        document.addEventListener('keydown', (event) => {
            if (!(event.ctrlKey || event.metaKey) || event.altKey || anyBoxOpen())
                return;
            const key = event.key.toLowerCase();
            if (key === 'o') {
                event.preventDefault();
                picker.click();
            } else if (key === 's') {
                event.preventDefault();
                makeBootIni();
            }
        });
    }

    // --- Start-up -----------------------------------------------------------------------

    let constants = null;

    function start(module) {
        core = module;
        constants = json('vt_constants');
        const words = json('vt_page_words');
        document.title = words.caption;
        $('Caption').textContent = words.caption;
        $('DoneCaption').textContent = words.done_caption;
        $('DoneText').textContent = words.done;
        edits.forEach((edit, i) => edit.setAttribute('aria-label', words.edits[i]));

        radioGroup($('RadioGroup1'), 'BootDefault', [], words.boot_default_marks);
        const fixed = words.entries.slice(constants.user_entries + 1);
        radioGroup($('RadioGroup2'), 'SelectionDefault',
            [...new Array(constants.user_entries).fill(''), ...fixed], words.selection_default_marks);
        edits.forEach(setUpEdit);
        bars.forEach(setUpBar);

        // The start values, set before any handler would run: the background preview keeps the
        // shape's own white until its bars move.
        const values = json('vt_defaults');
        showChoicesAndTexts(values);
        channelList(values.text_color).forEach((v, i) => { textBars[i].value = String(v); });
        channelList(values.background_color).forEach((v, i) => { backgroundBars[i].value = String(v); });
        describe([]);

        $('Button1').addEventListener('click', () => makeBootIni());
        setUpOpening();
        document.querySelectorAll('dialog').forEach((dialog) =>
            dialog.addEventListener('cancel', () => dialog.close()));
        document.body.dataset.ready = 'true';
        edits[0].focus();
    }

    VeltraneCore().then(start);
}());
