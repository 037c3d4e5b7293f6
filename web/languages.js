// SPDX-License-Identifier: MIT
// The page's language: the one asked for, chosen or the browser's, its file beside the page
// (lang/LANGUAGE.js), the words the page shows in it, and the list to choose another.
'use strict';

(function (page) {
	const { $, shapes, form, menuButton, menu, commands } = page;
	const { showDescription, movedBeforeCore } = page;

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
	page.catalogue = null;
	const tr = (message) => page.catalogue?.messages[message]?.[0] || message;

	// The words the page shows: the language file's as soon as it has loaded, which are the
	// core's for the language, and the core's when it comes. In English the HTML has them too.
	function showWords(said) {
		page.words = said;
		const words = said;
		document.title = words.caption;
		$('Caption').textContent = words.caption;
		$('DoneCaption').textContent = words.done_caption;
		$('DoneText').textContent = words.done;
		// The controls' names in the order of the core's fields.
		const { fields } = words;
		const named = (ids, names) =>
			ids.forEach((id, i) => $(id).setAttribute('aria-label', names[i]));
		named(
			fields.texts.flatMap((text) => text.edits),
			words.edits,
		);
		named(
			fields.colors.flatMap((color) => color.bars),
			words.bars,
		);
		named(
			fields.colors.map((color) => color.preview),
			words.previews,
		);
		// Each radio by its mark's name; a radio with a caption shows its entry's name.
		for (const choice of fields.choices)
			document.querySelectorAll(`input[name="${choice.radios}"]`).forEach((radio, i) => {
				radio.setAttribute('aria-label', words[`${choice.json}_marks`][i]);
				if (radio.nextSibling)
					radio.nextSibling.textContent = words.entries[i + choice.min];
			});
		menuButton.setAttribute('aria-label', words.menu);
		menu.setAttribute('aria-label', words.menu);
		commands.forEach((command, i) => {
			command.textContent = words[['open', 'card', 'make', 'versions'][i]];
		});
		$('ForgetCard').textContent = words.forget;
		words.labels.forEach((label, i) => {
			$(`Label${i + 1}`).textContent = label;
		});
		['RadioGroup1', 'RadioGroup2'].forEach((group, i) => {
			$(group).querySelector('legend').textContent = words.groups[i];
		});
		$('Button1').textContent = words.button;
		$('StaticText1').textContent = words.entries[0];
		$('PathList').setAttribute('aria-label', words.card_files);
		document.querySelectorAll('.box-ok').forEach((ok) => {
			ok.textContent = words.ok;
		});
		$('OpenVersion').textContent = words.open_version;
		$('CloseVersions').textContent = words.close_versions;
		$('Language').setAttribute('aria-label', words.language);
	}

	// The language's file has loaded: the page speaks it from now on, its core or not.
	function speak(loaded) {
		page.catalogue = loaded;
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

	// A script beside the page, which file:// allows; settled once it has run or failed.
	const loadScript = (src) =>
		new Promise((resolve, reject) => {
			const script = document.createElement('script');
			// Run in the order asked for: the card's script before the core's.
			script.async = false;
			script.src = src;
			script.addEventListener('load', resolve);
			script.addEventListener('error', reject);
			document.head.append(script);
		});

	// The language's file, if the page speaks another; without it the page stays English. It
	// loads beside the core, and the core waits for it: the core speaks it too.
	function loadLanguage() {
		if (!language) return Promise.resolve();
		return loadScript(`lang/${encodeURIComponent(language)}.js` + '?v=a3d7cacebf115075').then(
			() => {
				const loaded = self.veltraneLanguage;
				if (loaded?.language === language && loaded.page) speak(loaded);
			},
			() => {},
		);
	}

	Object.assign(page, { languages, language, tr, showWords, setUpLanguages, loadScript });
	Object.assign(page, { loadLanguage });
})((self.veltranePage ??= {}));
