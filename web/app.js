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

    // --- The core --------------------------------------------------------------------------

    function withText(text, use) {
        const size = core.lengthBytesUTF8(text) + 1;
        const at = core._malloc(size);
        core.stringToUTF8(text, at, size);
        try {
            return use(at);
        } finally {
            core._free(at);
        }
    }

    const text = (at) => core.UTF8ToString(at);

    function bootIniBytes(values) {
        const request = [values.boot, values.selection, ...values.names, ...values.paths,
            values.text.join(','), values.background.join(',')].join('\n');
        return withText(request, (at) => {
            const size = core._vt_make(at);
            const bytes = core._vt_buffer();
            return core.HEAPU8.slice(bytes, bytes + size);
        });
    }

    // The values of a boot.ini, or {error} with the reader's message.
    function readBootIni(bytes, name) {
        const at = core._malloc(Math.max(bytes.length, 1));
        core.HEAPU8.set(bytes, at);
        try {
            return withText(name, (nameAt) => {
                const status = core._vt_read(at, bytes.length, nameAt);
                const result = text(core._vt_buffer());
                return status === 0 ? JSON.parse(result) : { error: result };
            });
        } finally {
            core._free(at);
        }
    }

    const fit = (value) => withText(value, (at) => text(core._vt_fit(at)));

    function cssColor(channels) {
        const value = core._vt_preview(channels[0], channels[1], channels[2]) >>> 0;
        return `rgb(${value & 0xff}, ${(value >> 8) & 0xff}, ${(value >> 16) & 0xff})`;
    }

    // --- The controls ----------------------------------------------------------------------

    const channelsOf = (group) => group.map((bar) => Number(bar.value));

    function radioGroup(fieldset, name, count, captions, label) {
        const width = fieldset.offsetWidth;
        const height = fieldset.offsetHeight;
        for (let i = 0; i < count; ++i) {
            const at = (part) => core._vt_arrange(count, 1, width, height, 13, i, part);
            const choice = document.createElement('label');
            choice.className = 'choice';
            choice.style.cssText =
                `left:${at(0)}px;top:${at(1)}px;width:${at(2)}px;height:${at(3)}px`;
            const input = document.createElement('input');
            input.type = 'radio';
            input.name = name;
            input.value = String(i);
            input.setAttribute('aria-label', label(i));
            choice.append(input, captions[i] || '');
            fieldset.append(choice);
        }
    }

    function selected(name) {
        return Number(document.querySelector(`input[name="${name}"]:checked`).value);
    }

    function select(name, index) {
        document.querySelector(`input[name="${name}"][value="${index}"]`).checked = true;
    }

    function readControls() {
        return {
            boot: selected('BootDefault'),
            selection: selected('SelectionDefault') + 1,
            names: edits.slice(0, 4).map((edit) => edit.value),
            paths: edits.slice(4).map((edit) => edit.value),
            text: channelsOf(textBars),
            background: channelsOf(backgroundBars),
        };
    }

    function describeBar(bar) {
        const description = withText(bar.dataset.channel,
            (at) => text(core._vt_describe_bar(at, Number(bar.value))));
        bar.setAttribute('aria-valuetext', description);
        bar.title = description;
    }

    function describeShape(shape, channels) {
        shape.setAttribute('aria-description',
            text(core._vt_describe_color(channels[0], channels[1], channels[2])));
    }

    function showContrast() {
        const t = channelsOf(textBars);
        const b = channelsOf(backgroundBars);
        const warning = text(core._vt_contrast_warning(t[0], t[1], t[2], b[0], b[1], b[2]));
        const box = $('ContrastWarning');
        box.hidden = warning === '';
        box.textContent = warning && warning[0].toUpperCase() + warning.slice(1) + '.';
    }

    // A bar's change repaints its own preview only, as the window's handlers do.
    function barChanged(bar) {
        describeBar(bar);
        const group = textBars.includes(bar) ? textBars : backgroundBars;
        const shape = group === textBars ? $('Shape1') : $('Shape2');
        shape.style.backgroundColor = cssColor(channelsOf(group));
        describeShape(shape, channelsOf(group));
        showContrast();
    }

    function setBar(bar, value) {
        const next = Math.min(31, Math.max(0, value));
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

    function showChoicesAndTexts(values) {
        select('BootDefault', values.boot);
        select('SelectionDefault', values.selection - 1);
        values.names.forEach((name, i) => setEdit(edits[i], name));
        values.paths.forEach((path, i) => setEdit(edits[4 + i], path));
    }

    // The previews follow through the bars, as on the window.
    function showConfiguration(values) {
        showChoicesAndTexts(values);
        values.text.forEach((v, i) => setBar(textBars[i], v));
        values.background.forEach((v, i) => setBar(backgroundBars[i], v));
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
        const centre = box.left + kThumbWidth / 2 + (Number(bar.value) / 31) * (box.width - kThumbWidth);
        return Math.abs(x - centre) <= kThumbWidth / 2;
    }

    function setUpBar(bar) {
        bar.min = '0';
        bar.max = '31';
        bar.step = '1';
        bar.addEventListener('input', () => barChanged(bar));
        bar.addEventListener('keydown', (event) => {
            const value = Number(bar.value);
            const moves = {
                ArrowRight: value + 1, ArrowDown: value + 1, PageDown: value + 1,
                ArrowLeft: value - 1, ArrowUp: value - 1, PageUp: value - 1,
                Home: 0, End: 31,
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
            const thumb = box.left + kThumbWidth / 2 + (Number(bar.value) / 31) * (box.width - kThumbWidth);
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

    function writeError(error, name) {
        const kind = error.name === 'NotAllowedError' || error.name === 'SecurityError' ||
            error.name === 'NoModificationAllowedError' ? 1 : error.name === 'QuotaExceededError' ? 2 : 0;
        return withText(name, (nameAt) => withText(error.message || error.name,
            (detailAt) => text(core._vt_write_error(kind, nameAt, detailAt))));
    }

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
        const values = readBootIni(new Uint8Array(await file.arrayBuffer()), file.name);
        if (values.error !== undefined) {
            await showError(values.error);
            return;
        }
        showConfiguration(values);
        if (values.notice)
            await showBox($('NoticeBox'), values.notice);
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

    function start(module) {
        core = module;
        const caption = `Veltrane v${text(core._vt_version())}`;
        document.title = caption;
        $('Caption').textContent = caption;
        const entry = (value) => text(core._vt_entry_name(value));

        radioGroup($('RadioGroup1'), 'BootDefault', 9, [], (i) => `Boot default: ${entry(i)}`);
        const fixed = [5, 6, 7, 8].map(entry);
        radioGroup($('RadioGroup2'), 'SelectionDefault', 8, ['', '', '', '', ...fixed],
            (i) => `Selection default: ${entry(i + 1)}`);
        edits.forEach(setUpEdit);
        bars.forEach(setUpBar);

        // The start values, set before any handler would run: the background preview keeps the
        // shape's own white until its bars move.
        const values = JSON.parse(text(core._vt_defaults()));
        showChoicesAndTexts(values);
        values.text.forEach((v, i) => { textBars[i].value = String(v); describeBar(textBars[i]); });
        values.background.forEach((v, i) => { backgroundBars[i].value = String(v); describeBar(backgroundBars[i]); });
        describeShape($('Shape1'), values.text);
        describeShape($('Shape2'), values.background);
        showContrast();

        $('Button1').addEventListener('click', () => makeBootIni());
        setUpOpening();
        document.querySelectorAll('dialog').forEach((dialog) =>
            dialog.addEventListener('cancel', () => dialog.close()));
        document.body.dataset.ready = 'true';
        edits[0].focus();
    }

    VeltraneCore().then(start);
}());
