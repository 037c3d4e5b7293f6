// SPDX-License-Identifier: MIT
// The window's menu: from the button in its title bar or a right click on a free spot, moved
// through by keys, closed by Escape, Tab or a press elsewhere, the focus going back where it was.
'use strict';

(function (page) {
	const { form, menuButton, menu, commands, openBox, run, openCommand, cardCommand } = page;
	const { makeCommand, versionsCommand } = page;

	// From the button in the title bar, below it; from a right click on a free spot of the
	// window, where it was clicked. Keys move through it; Escape, Tab or a press elsewhere close
	// it, and the focus goes back where it was.
	let menuReturn = null;

	function openMenu(at) {
		if (form.disabled || openBox()) return;
		page.closeList?.();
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
		const actions = [openCommand, cardCommand, makeCommand, versionsCommand];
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

	setUpMenu();
	// On, unless the page has gone off meanwhile (its core failed).
	menuButton.disabled = form.disabled;
	Object.assign(page, { openMenu, closeMenu });
})((self.veltranePage ??= {}));
