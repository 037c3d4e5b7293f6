// SPDX-License-Identifier: MIT
// Saving: to the card through the browser's save picker, refused or cancelled there, or as a
// download where the browser has no picker.
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import {
    askCore,
    check,
    closeBox,
    defaults,
    expect,
    expectEqual,
    openBox,
    openWindow,
    scratch,
    topic,
    wordsOf,
} from './harness.mjs';

topic('saving and downloading', () => {
    check(
        'without a save picker the file downloads as boot.ini',
        async () => {
            const downloads = join(scratch, 'downloads');
            const page = await openWindow({ picker: false });
            const session = await page.createCDPSession();
            await session.send('Browser.setDownloadBehavior', {
                behavior: 'allow',
                downloadPath: downloads,
            });
            await page.click('#Button1');
            const box = await openBox(page);
            expectEqual(box.text, (await wordsOf(page)).done, 'box');
            await closeBox(page);
            const file = join(downloads, 'boot.ini');
            for (let i = 0; i < 100; ++i) {
                try {
                    if (statSync(file).size === defaults.bytes.length) break;
                } catch {
                    /* not there yet */
                }
                await new Promise((resolve) => setTimeout(resolve, 50));
            }
            expectEqual([...readFileSync(file)], defaults.bytes, 'downloaded bytes');
            await page.close();
        },
        { chromiumOnly: true },
    );

    check(
        "a refused save shows the desktop tool's text; a cancelled one shows nothing",
        async () => {
            // A full card reaches the page as a quota that is used up; a write the browser
            // stops, or fails for a reason it names only in its own words, is said in ours.
            for (const picker of ['denied', 'full', 'AbortError', 'NoModificationAllowedError']) {
                const page = await openWindow({ picker });
                await page.click('#Button1');
                const box = await openBox(page);
                // The desktop tool's words for the same failure, from the core.
                const failure = await page.evaluate(() => window.pickerFailure);
                const said = await askCore(page, 'vt_file_error', {
                    ...failure,
                    file: 'boot.ini',
                });
                expectEqual(
                    [box.id, box.caption, box.text],
                    ['ErrorBox', 'Veltrane', said.message],
                    `error box, ${picker}`,
                );
                expect(!box.text.includes(failure.message), `the browser's words, ${picker}`);
                await closeBox(page);
                await page.close();
            }
            const page = await openWindow({ picker: 'cancelled' });
            await page.click('#Button1');
            await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
            expectEqual(
                await page.evaluate(() => document.querySelector('dialog[open]') === null),
                true,
                'no box after cancelling',
            );
            await page.close();
        },
    );
});
