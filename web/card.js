// SPDX-License-Identifier: MIT
// The card: a folder dropped or chosen, listed as the core asks, the marks of the paths whose
// files it lacks, the line that names it, and the proposals that complete a path from it.
'use strict';

(function (page) {
	const { $, pathEdits, marks, menuButton, run, showBox, fitEdit, edited, openFile, isBootIni } =
		page;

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
			if (!current || !page.core) {
				showMarks(null);
				showCard(null);
				return;
			}
			const said = page.core.json('vt_card_check', {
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
			if (!current || !page.core) {
				closeList();
				return;
			}
			const said = page.core.json('vt_card_complete', { typed, folders: current.folders });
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
			await showBox($('NoticeBox'), page.words.not_readable);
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
			await showBox($('NoticeBox'), page.words.gp32_folder);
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

	// Each path edit offers the card's names in the list below it.
	for (const edit of pathEdits) {
		edit.setAttribute('role', 'combobox');
		edit.setAttribute('aria-autocomplete', 'list');
		edit.setAttribute('aria-expanded', 'false');
		edit.setAttribute('aria-controls', 'PathList');
	}
	setUpCompletion();
	Object.assign(page, { checkCard, complete, closeList, useCard, droppedFolder, fromFiles });
	Object.assign(page, { fromHandle, forgetCard, relistCard });
})((self.veltranePage ??= {}));
