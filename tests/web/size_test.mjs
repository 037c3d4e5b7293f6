// SPDX-License-Identifier: MIT
// The page's files: a strict Content-Security-Policy, and no heavier than the README says. (That
// no page asks for anything beyond itself, or breaks its policy, every browser check holds.)
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { check, expect, options, pageDir, topic } from './harness.mjs';

topic('strict and small', () => {
    check('a strict policy', () => {
        const html = readFileSync(join(pageDir, 'index.html'), 'utf8');
        expect(
            /Content-Security-Policy/.test(html) && /default-src 'none'/.test(html),
            'a strict policy',
        );
    });

    // The README promises the page's size; this holds it to that number.
    check("the page's files weigh what the README says", () => {
        const promise = /under (\d+) KB\s+together/.exec(readFileSync(options.readme, 'utf8'));
        expect(promise, "the README states the page's size");
        // The page's own files; a language's file beside them (lang/) is loaded only in it.
        const size = readdirSync(pageDir, { withFileTypes: true })
            .filter((entry) => entry.isFile())
            .reduce((sum, entry) => sum + statSync(join(pageDir, entry.name)).size, 0);
        expect(
            size < Number(promise[1]) * 1024,
            `the page weighs ${size} bytes, over ${promise[1]} KB`,
        );
    });
});
