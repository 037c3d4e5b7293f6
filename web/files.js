// SPDX-License-Identifier: MIT
// Files: making boot.ini (the browser's save picker, or a download), opening one (Ctrl+O, the
// file input, a drop), the commands that do so and their shortcuts, each waiting for the core.
'use strict';

(function (page) {
	const { $, openBox, showBox, showError, run, readControls, showConfiguration } = page;

	// A task that needs the core runs when it is there; before, the page says why not.
	async function withCore(task) {
		if (page.core) return task();
		if (page.coreFailure) return showError(page.coreFailure);
		return showBox($('NoticeBox'), page.sayStarting());
	}

	// A file the browser would not read or write, by the name of its exception, in the window's
	// words: the browser's own are English, whatever the page speaks.
	const fileError = (error, file, reading = false) =>
		page.core.json('vt_file_error', { name: String(error?.name), file, reading }).message;

	// The file's name once saved; none when it was not.
	async function saveWithPicker(bytes) {
		let handle;
		try {
			handle = await window.showSaveFilePicker({
				suggestedName: 'boot.ini',
				types: [
					{
						description: page.words.file_type,
						accept: { 'application/octet-stream': ['.ini'] },
					},
				],
			});
		} catch (error) {
			if (error.name === 'AbortError') return null; // cancelled: nothing written, nothing shown
			throw error;
		}
		try {
			const writable = await handle.createWritable();
			await writable.write(bytes);
			await writable.close();
		} catch (error) {
			await showError(fileError(error, handle.name));
			return null;
		}
		return handle.name;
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
		const bytes = page.core.make(readControls());
		if (bytes.error) {
			await showError(bytes.error.message);
			return;
		}
		let name = 'boot.ini';
		if (typeof window.showSaveFilePicker === 'function') {
			try {
				name = await saveWithPicker(bytes);
				if (!name) return;
			} catch (error) {
				await showError(fileError(error, 'boot.ini'));
				return;
			}
		} else {
			download(bytes);
		}
		await page.keepMade?.(name, bytes);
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
		const read = page.core.read(bytes, name);
		if (read.error) {
			await showError(read.error.message);
			return;
		}
		showConfiguration(read.configuration);
		page.fileAtHand = name;
		if (read.notice) await showBox($('NoticeBox'), read.notice);
	}

	const isBootIni = (name) => name.toLowerCase() === 'boot.ini';

	// A folder is the card (or a copy of it): it becomes the card, and its boot.ini opens. Of
	// several files, the first boot.ini opens; one file opens whatever its name.
	async function dropped(items, files) {
		const folder = items.find(({ entry }) => entry && entry.isDirectory);
		if (folder) {
			await page.useCard(page.droppedFolder(folder));
			return;
		}
		if (files.length === 1) {
			await openFile(files[0]);
			return;
		}
		const bootIni = files.find((file) => isBootIni(file.name));
		if (bootIni) await openFile(bootIni);
		else await showBox($('NoticeBox'), page.words.which_file);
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
			page.closeMenu?.();
			run(event.key.toLowerCase() === 'o' ? openCommand : makeCommand);
		});
		const cardPicker = $('OpenCard');
		cardPicker.addEventListener('change', () => {
			const files = Array.from(cardPicker.files);
			cardPicker.value = '';
			if (files.length) run(() => page.useCard(page.fromFiles(files)));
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
			await page.useCard(page.fromHandle(folder));
		});

	Object.assign(page, { withCore, openFile, isBootIni, shortcut, setUpOpening, openCommand });
	Object.assign(page, { makeCommand, cardCommand });
})((self.veltranePage ??= {}));
