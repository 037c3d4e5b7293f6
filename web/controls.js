// SPDX-License-Identifier: MIT
// The window's controls as the page holds them: their values in the core's shape, the edits
// fitted to what the file can hold and the notes on it, the bars' keys and clicks, the previews,
// and the boxes. Every script of the page shares one object, `veltranePage`; this one comes first.
'use strict';

(function (page) {
	// The calls into the core, null until it has come (core.js).
	page.core = null;
	const $ = (id) => document.getElementById(id);
	// The controls as the page's HTML has them; which field each one holds the core says, from
	// its table of fields (`page.words.fields`), once the core or the language's file has come.
	const all = (selector) => [...document.querySelectorAll(selector)];
	const edits = all('.client > .edit');
	const pathEdits = all('.client > .edit.path');
	const marks = all('.client > .mark');
	const bars = all('.client > .scrollbar');
	const shapes = all('.client > .shape');
	const form = $('Form1');
	const menuButton = $('MenuButton');
	const menu = $('FormMenu');
	const commands = all('#FormMenu > button');
	const channelMax = Number(bars[0].max);
	// The edits hold names and paths, not words: no spelling marks, no browser's own proposals.
	for (const edit of edits) {
		edit.spellcheck = false;
		edit.autocomplete = 'off';
	}

	// --- The controls ----------------------------------------------------------------------

	const fields = () => page.words.fields;
	const radio = (name, index) =>
		document.querySelector(`input[name="${name}"][value="${index}"]`);
	const selected = (name) =>
		Number(document.querySelector(`input[name="${name}"]:checked`).value);
	// Each text field's edit of entry `i`, and each colour's bars with their channels.
	const entryEdits = (i) => fields().texts.map((text) => [text.json, $(text.edits[i])]);
	const colorBars = (color) => fields().channels.map((channel, i) => [channel, $(color.bars[i])]);

	// The values the controls hold, in the core's shape.
	function readControls() {
		const values = {};
		for (const choice of fields().choices)
			values[choice.json] = { value: selected(choice.radios) + choice.min };
		values.entries = fields().texts[0].edits.map((_, i) =>
			Object.fromEntries(entryEdits(i).map(([json, edit]) => [json, edit.value])),
		);
		for (const color of fields().colors)
			values[color.json] = Object.fromEntries(
				colorBars(color).map(([channel, bar]) => [channel, Number(bar.value)]),
			);
		return values;
	}

	// Bars moved before the core came: their previews take their colour when it does.
	const movedBeforeCore = new Set();

	// What the values say: each bar's words, each preview's colour and words, the warnings.
	// `repaint` says which previews take their new colour.
	const describe = (repaint) =>
		showDescription(page.core.json('vt_describe', readControls()), repaint);

	// The core's words for the bars and previews come in the order of its fields.
	function showDescription(said, repaint) {
		fields()
			.colors.flatMap((color) => color.bars)
			.forEach((id, i) => {
				$(id).setAttribute('aria-valuetext', said.bars[i]);
				$(id).title = said.bars[i];
			});
		fields().colors.forEach((color, i) => {
			const shape = $(color.preview);
			shape.setAttribute('aria-description', said.previews[i].words);
			if (repaint.includes(shape)) shape.style.backgroundColor = said.previews[i].color;
		});
		const box = $('ContrastWarning');
		box.hidden = said.warnings.length === 0;
		box.textContent = said.warnings.join(' ');
	}

	// The previews of the colours whose bars these are.
	const previewsOf = (changed) =>
		fields()
			.colors.filter((color) => changed.some((bar) => color.bars.includes(bar.id)))
			.map((color) => $(color.preview));

	// Changed bars repaint their own previews only, as the window's handlers do.
	function barsChanged(changed) {
		if (page.core) describe(previewsOf(changed));
		else changed.forEach((bar) => movedBeforeCore.add(bar));
	}

	function setBar(bar, value) {
		const next = Math.min(channelMax, Math.max(0, value));
		if (Number(bar.value) === next) return;
		bar.value = String(next);
		barsChanged([bar]);
	}

	function setEdit(edit, value) {
		edit.value = page.core.fit(value);
		edit.setSelectionRange(0, 0);
		edit.scrollLeft = 0;
	}

	// The previews follow through the bars, as on the window.
	function showConfiguration(values) {
		for (const choice of fields().choices)
			radio(choice.radios, values[choice.json].value - choice.min).checked = true;
		values.entries.slice(0, fields().texts[0].edits.length).forEach((entry, i) => {
			for (const [json, edit] of entryEdits(i)) setEdit(edit, entry[json]);
		});
		// One description for all the bars that moved.
		const moved = fields()
			.colors.flatMap((color) =>
				colorBars(color).map(([channel, bar]) => [bar, values[color.json][channel]]),
			)
			.filter(([bar, value]) => Number(bar.value) !== value);
		moved.forEach(([bar, value]) => {
			bar.value = String(value);
		});
		if (moved.length) barsChanged(moved.map(([bar]) => bar));
		page.checkCard?.();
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
		if (!page.core) return; // fitted when the core comes
		const cut = cutBeforeCore.delete(edit);
		const caret = edit.selectionStart;
		const before = page.core.fit(edit.value.slice(0, caret));
		const fitted = page.core.fitTyped(edit.value + (cut ? '\n' : ''));
		if (fitted.text !== edit.value) {
			edit.value = fitted.text;
			edit.setSelectionRange(before.length, before.length);
		}
		tell(edit, fitted.notice);
	}

	// A paste or a dropped text keeps what comes before its first line break.
	function insertFirstLine(edit, pasted) {
		const fitted = page.core ? page.core.fitTyped(pasted) : null;
		const firstLine = fitted ? fitted.text : pasted.split(/\r\n|\r|\n/)[0];
		if (!fitted && firstLine !== pasted) cutBeforeCore.add(edit);
		edit.setRangeText(firstLine, edit.selectionStart, edit.selectionEnd, 'end');
		if (fitted) tell(edit, fitted.notice);
		edited(edit);
	}

	// After any change a person made to an edit.
	function edited(edit) {
		if (pathEdits.includes(edit)) {
			page.checkCard?.();
			if (page.complete) run(() => page.complete(edit));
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
			// A box of one button keeps the focus on it; one with more moves it among them.
			if (event.key === 'Tab' && box.querySelectorAll('button, select').length === 1) {
				event.preventDefault();
				box.querySelector('.box-ok').focus();
			} else if (page.shortcut(event)) {
				event.preventDefault();
			}
		});
	}

	Object.assign(page, {
		$,
		edits,
		pathEdits,
		marks,
		bars,
		shapes,
		form,
		menuButton,
		menu,
		commands,
	});
	Object.assign(page, { previewsOf });
	Object.assign(page, { readControls, showConfiguration, describe, showDescription });
	Object.assign(page, { movedBeforeCore, fitEdit, edited, setUpEdit, setUpBar, openBox });
	Object.assign(page, { showBox, showError, run, setUpBoxes, hideNote, tell });
})((self.veltranePage ??= {}));
