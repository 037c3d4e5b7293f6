// SPDX-License-Identifier: MIT
// Keeps the page working offline once it has been opened over https (or from this computer):
// every answer comes from the network while there is one, past any HTTP cache, and from the copy
// kept of it when there is none. The copy is of one version, the one this worker carries, kept
// whole when it is installed and dropped with it, so that no page runs with another's files;
// with it, the languages the pages it serves speak.
'use strict';

const version = '?v=a3d7cacebf115075';
const kept = `veltrane${version}`;

// The page's files as the page asks for them, written by the build from its list of them.
const files = [
	'./',
	'index.html',
	'manifest.webmanifest',
	'icon-192.png',
	'icon-512.png',
	'style.css?v=a3d7cacebf115075',
	'controls.js?v=a3d7cacebf115075',
	'languages.js?v=a3d7cacebf115075',
	'core.js?v=a3d7cacebf115075',
	'files.js?v=a3d7cacebf115075',
	'versions.js?v=a3d7cacebf115075',
	'menu.js?v=a3d7cacebf115075',
	'card.js?v=a3d7cacebf115075',
	'app.js?v=a3d7cacebf115075',
	'veltrane-core.js?v=a3d7cacebf115075',
];

self.addEventListener('install', (event) => {
	event.waitUntil(
		caches
			.open(kept)
			.then((cache) =>
				cache.addAll(files.map((name) => new Request(name, { cache: 'no-cache' }))),
			)
			.then(() => self.skipWaiting()),
	);
});

self.addEventListener('activate', (event) =>
	event.waitUntil(
		caches
			.keys()
			.then((names) =>
				Promise.all(
					names.filter((name) => name !== kept).map((name) => caches.delete(name)),
				),
			)
			.then(() => self.clients.claim()),
	),
);

// A page tells the worker its language: its file is kept in this version, so that the page
// offline speaks as it did online. Keeping every language at install would fetch what most
// never use.
self.addEventListener('message', (event) => {
	const language = event.data?.language;
	if (typeof language !== 'string' || !language) return;
	const file = `lang/${encodeURIComponent(language)}.js${version}`;
	event.waitUntil(
		caches
			.open(kept)
			.then(async (cache) => {
				if (!(await cache.match(file)))
					await cache.add(new Request(file, { cache: 'no-cache' }));
			})
			.catch(() => {
				// Offline, or no such language: the page speaks it again when it is online.
			}),
	);
});

self.addEventListener('fetch', (event) => {
	const request = event.request;
	if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
	event.respondWith(
		fetch(request, { cache: 'no-cache' }).catch(() =>
			caches
				.open(kept)
				.then((cache) =>
					cache.match(request, { ignoreSearch: request.mode === 'navigate' }),
				)
				.then((response) => response || Promise.reject(new Error('offline'))),
		),
	);
});
