// SPDX-License-Identifier: MIT
// The Veltrane window as a page. The page shows its start values by itself; every byte of a
// boot.ini, the reading of one, the rule for what its texts hold, the preview colours, the card's
// answers and the messages come from the C++ core, compiled to WebAssembly (veltrane-core.js),
// which loads behind the controls. This script starts the page: the other scripts' controls are
// wired and on at once, the card's script and the core come once the first frame is painted.
'use strict';

(function (page) {
	const { $, edits, bars, form, menuButton, fitEdit, describe, movedBeforeCore } = page;
	const { setUpEdit, setUpBar, setUpBoxes, hideNote, openBox, showError, run, language } = page;
	const { tr, showWords, setUpLanguages, loadScript, loadLanguage, setUpOpening } = page;
	const { makeCommand } = page;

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
	page.sayStarting = () => tr('Veltrane is still starting: try again in a moment.');

	// The core arrived: it takes over the words, fits what was typed meanwhile, and describes
	// the values.
	function coreArrived(module) {
		page.connect(module);
		const { core } = page;
		if (page.catalogue) core.text('vt_use_language', JSON.stringify(page.catalogue));
		showWords(core.json('vt_page_words'));
		edits.forEach(fitEdit);
		page.checkCard?.();
		describe(page.previewsOf([...movedBeforeCore]));
		document.body.dataset.core = 'ready';
		performance.mark('veltrane-core');
	}

	// Without the core nothing works: the controls go off, and a line says why for as long as
	// the page is open. A box says it too, once a box open now is closed.
	function coreFailed(message) {
		if (page.coreFailure) return;
		page.core = null;
		page.coreFailure = message;
		document.body.dataset.core = 'failed';
		page.closeList?.();
		page.closeMenu?.();
		form.disabled = true;
		menuButton.disabled = true;
		$('Failure').textContent = message;
		$('Failure').hidden = false;
		const box = openBox();
		if (box) box.addEventListener('close', () => run(() => showError(message)), { once: true });
		else run(() => showError(message));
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
		// The page's calls into the core first: they take the core over when it comes.
		loadScript('core.js?v=a3d7cacebf115075').catch(() => {});
		loadScript('veltrane-core.js?v=a3d7cacebf115075')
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
	$('Button1').addEventListener('click', () => run(makeCommand));
	$('ForgetCard').addEventListener('click', () => page.forgetCard());
	window.addEventListener('focus', () => page.relistCard && run(page.relistCard));
	window.addEventListener('blur', hideNote);
	// The controls work at once: the page's HTML has them off for when this script cannot run.
	form.disabled = false;
	// Focused as the first frame is laid out, rather than laying the page out for it now.
	requestAnimationFrame(() => {
		if (document.activeElement === document.body) edits[0].focus();
		document.body.dataset.ready = 'true';
		performance.mark('veltrane-ready');
	});
	// What the first frame does not show waits for it: the menu, the card, the core, whose
	// script takes the main thread a while before it compiles behind it, and the languages'
	// names.
	const languageLoaded = loadLanguage();
	afterFirstPaint(() => {
		// The menu's and the card's scripts before the core's, which checks the paths as it
		// comes. The menu's button stays off until its script has come.
		loadScript('versions.js?v=a3d7cacebf115075').catch(() => {});
		loadScript('menu.js?v=a3d7cacebf115075').catch(() => {});
		loadScript('card.js?v=a3d7cacebf115075').catch(() => {});
		loadCore(languageLoaded);
		setUpLanguages();
		offerInstalling();
	});
})(self.veltranePage);
