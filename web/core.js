// SPDX-License-Identifier: MIT
// The bridge to the C++ core (veltrane-core.js, WebAssembly): every call crosses by name, JSON
// in and JSON out, in the shape of veltrane-cli show --json. `page.core` holds these calls once
// the core has arrived, and is null before; this script comes just before the core's. The
// browser tests call the core through them too.
'use strict';

(function (page) {
	let module = null;

	const text = (name, ...args) =>
		module.ccall(
			name,
			'string',
			args.map(() => 'string'),
			args,
		);
	const json = (name, request) =>
		JSON.parse(request === undefined ? text(name) : text(name, JSON.stringify(request)));

	// The bytes of a boot.ini, or {error} as the window would say it.
	function bootIniBytes(values) {
		const size = module.ccall('vt_make', 'number', ['string'], [JSON.stringify(values)]);
		const at = module._vt_buffer();
		if (size < 0) return JSON.parse(module.UTF8ToString(at));
		return module.HEAPU8.slice(at, at + size);
	}

	// The values of a boot.ini ({configuration, notice}), or {error} with the reader's message.
	function readBootIni(bytes, name) {
		const at = module._malloc(Math.max(bytes.length, 1));
		module.HEAPU8.set(bytes, at);
		try {
			return JSON.parse(
				module.ccall(
					'vt_read',
					'string',
					['number', 'number', 'string'],
					[at, bytes.length, name],
				),
			);
		} finally {
			module._free(at);
		}
	}

	const fit = (value) => text('vt_fit', value);
	// A typed or pasted text as the edit takes it, {text, notice}: its first line, fitted, and
	// what that changed in the window's words.
	const fitTyped = (value) => JSON.parse(text('vt_fit_typed', value));

	// The page's calls, on the module that has arrived.
	page.connect = (arrived) => {
		module = arrived;
		page.core = { text, json, make: bootIniBytes, read: readBootIni, fit, fitTyped };
	};
})((self.veltranePage ??= {}));
