// SPDX-License-Identifier: MIT
// Earlier versions: each file the page makes is kept in the browser's own storage, the newest
// and the twenty before it of each name; "Earlier versions…" lists those before the newest in
// the window's words, and Open brings one back into the controls, to be made again (and so
// kept in turn). Storage that is full or refused never stops a save: the page says so.
'use strict';

(function (page) {
	const { $, showConfiguration, showBox } = page;
	const kept = 21;
	const box = $('VersionsBox');
	const list = $('VersionList');
	const details = $('VersionDetails');

	let opened = null;
	function store() {
		opened ??= new Promise((resolve, reject) => {
			const request = indexedDB.open('veltrane', 1);
			request.onupgradeneeded = () =>
				request.result
					.createObjectStore('versions', { keyPath: 'seq', autoIncrement: true })
					.createIndex('name', 'name');
			request.onsuccess = () => resolve(request.result);
			request.onerror = () => reject(request.error);
		});
		opened.catch(() => (opened = null));
		return opened;
	}

	// One transaction: `work` asks, and sets what it gives in `answer.value`.
	async function inStore(mode, work) {
		const versions = (await store()).transaction('versions', mode);
		const answer = {};
		work(versions.objectStore('versions'), answer);
		return new Promise((resolve, reject) => {
			versions.oncomplete = () => resolve(answer.value);
			versions.onerror = versions.onabort = () => reject(versions.error);
		});
	}

	// A file made: the newest of its name, the oldest beyond the kept ones let go.
	async function keepMade(name, bytes) {
		page.fileAtHand = name;
		try {
			await inStore('readwrite', (versions) => {
				versions.add({ name, bytes, time: Date.now() });
				const keys = versions.index('name').getAllKeys(name);
				keys.onsuccess = () =>
					keys.result.slice(0, -kept).forEach((key) => versions.delete(key));
			});
		} catch (error) {
			const request = { name: String(error?.name), file: name };
			page.tell(null, page.core.json('vt_version_not_kept', request).message);
		}
	}

	// The versions of the file at hand, newest first, the first being the file as it is now.
	const made = (name) =>
		inStore('readonly', (versions, answer) => {
			const all = versions.index('name').getAll(name);
			all.onsuccess = () => (answer.value = all.result.reverse());
		});

	const when = (time) => {
		const t = new Date(time);
		const two = (n) => String(n).padStart(2, '0');
		return (
			`${t.getFullYear()}-${two(t.getMonth() + 1)}-${two(t.getDate())} ` +
			`${two(t.getHours())}:${two(t.getMinutes())}:${two(t.getSeconds())}`
		);
	};

	async function showVersions() {
		const name = page.fileAtHand ?? 'boot.ini';
		let versions = [];
		try {
			versions = await made(name);
		} catch {
			// Storage refused: there is nothing to list.
		}
		const read = versions.map((v) => page.core.read(new Uint8Array(v.bytes), name));
		const now = read[0]?.configuration ?? page.readControls();
		const said = (version) =>
			page.core.json('vt_versions', {
				file: name,
				now,
				then: version?.configuration ?? null,
			});
		const { title, none } = said();
		const lines = read.slice(1).map((version) => said(version).line);
		const earlier = versions.slice(1);
		$('VersionsTitle').textContent = earlier.length ? title : none;
		list.hidden = details.hidden = $('OpenVersion').hidden = !earlier.length;
		list.setAttribute('aria-label', title);
		list.replaceChildren(
			...earlier.map((v, i) => new Option(`${v.seq} · ${when(v.time)} · ${lines[i]}`)),
		);
		list.selectedIndex = 0;
		const follow = () => {
			const at = list.selectedIndex;
			details.textContent = at < 0 ? '' : lines[at];
			$('OpenVersion').disabled = at < 0 || !read[at + 1].configuration;
		};
		follow();
		list.onchange = follow;
		let chosen = -1;
		const open = () => {
			if ($('OpenVersion').disabled) return;
			chosen = list.selectedIndex;
			box.close();
		};
		$('OpenVersion').onclick = open;
		list.onkeydown = (event) => {
			if (event.key !== 'Enter') return;
			event.preventDefault();
			open();
		};
		list.ondblclick = open;
		const closed = new Promise((resolve) =>
			box.addEventListener('close', resolve, { once: true }),
		);
		box.showModal();
		(earlier.length ? list : box.querySelector('.box-ok')).focus();
		await closed;
		if (chosen < 0) return;
		const { configuration, notice } = read[chosen + 1];
		showConfiguration(configuration);
		if (notice) await showBox($('NoticeBox'), notice);
	}

	const versionsCommand = () => page.withCore(showVersions);
	Object.assign(page, { keepMade, versionsCommand });
})((self.veltranePage ??= {}));
