// SPDX-License-Identifier: MIT
// Keeps the page working offline once it has been opened over https (or from this computer):
// every answer comes from the network while there is one, and from the copy kept of it when
// there is none. Fresh files are never held back by old copies.
'use strict';

const kept = 'veltrane';

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches
            .open(kept)
            .then((cache) =>
                cache.addAll([
                    './',
                    'index.html',
                    'style.css',
                    'app.js',
                    'veltrane-core.js',
                    'icon.png',
                    'icon-192.png',
                    'icon-512.png',
                    'manifest.webmanifest',
                ]),
            )
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(
        fetch(request)
            .then((response) => {
                if (response.ok) {
                    const copy = response.clone();
                    event.waitUntil(caches.open(kept).then((cache) => cache.put(request, copy)));
                }
                return response;
            })
            .catch(() =>
                caches
                    .match(request, { ignoreSearch: true })
                    .then((response) => response || Promise.reject(new Error('offline'))),
            ),
    );
});
