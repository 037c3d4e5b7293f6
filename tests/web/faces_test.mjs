// SPDX-License-Identifier: MIT
// The page's half of the faces' one table: each row done in the page as a person would, and the
// sentence it shows compared with words/, as the window's test does with the same rows. A note
// on what an edit took is heard as it shows, hides no control and lets clicks through, and goes
// at Escape or when the page is left.
import {
    cardLineBecomes,
    cardLineFor,
    check,
    closeBox,
    dropFiles,
    dropFolder,
    expect,
    expectEqual,
    faces,
    firefox,
    marksOf,
    openWindow,
    patience,
    retype,
    topic,
    withHeldCore,
} from './harness.mjs';

// Text given to an edit as a paste, or where the browser gives a page's own paste event no
// clipboard data (Firefox), as a drop of text, which takes the same way in.
const insert = (page, id, text) =>
    page.$eval(
        id,
        (edit, text, asDrop) => {
            edit.focus();
            edit.select();
            const data = new DataTransfer();
            data.setData('text/plain', text);
            const init = { bubbles: true, cancelable: true };
            edit.dispatchEvent(
                asDrop
                    ? new DragEvent('drop', { ...init, dataTransfer: data })
                    : new ClipboardEvent('paste', { ...init, clipboardData: data }),
            );
        },
        text,
        firefox,
    );

const noteOf = (page) => page.$eval('#Note', (note) => note.textContent);

// What the page shows after a row's action: its note, its warning line or its box.
async function shown(page, row) {
    const edit = `#Edit${row.edit}`;
    switch (row.action) {
        case 'type':
            await retype(page, edit, row.text);
            return noteOf(page);
        case 'paste':
            await insert(page, edit, row.text);
            return noteOf(page);
        case 'colors':
            await page.evaluate(
                (channels) =>
                    channels.forEach((value, i) => {
                        const bar = document.getElementById(`ScrollBar${i + 1}`);
                        bar.value = String(value);
                        bar.dispatchEvent(new Event('input', { bubbles: true }));
                    }),
                [...row.text_color, ...row.background],
            );
            return page.$eval('#ContrastWarning', (line) => (line.hidden ? '' : line.textContent));
        case 'open': {
            await dropFiles(page, [['boot.ini', row.bytes]]);
            await page.waitForSelector('dialog[open]', patience);
            const text = await page.$eval('dialog[open] .box-text', (box) => box.textContent);
            await closeBox(page);
            return text;
        }
        case 'card': {
            // The card dropped, every folder of it listed (its line counts all its files), then
            // the path typed: its mark is the answer to the whole path.
            const tree = {};
            for (const file of row.card_files) {
                const parts = file.split('/');
                const folder = parts.slice(0, -1).reduce((at, name) => (at[name] ??= {}), tree);
                folder[parts.at(-1)] = [0];
            }
            await dropFolder(page, 'card', tree);
            await cardLineBecomes(page, await cardLineFor(page, 'card', row.card_files.length));
            await retype(page, edit, row.text);
            return (await marksOf(page))[row.edit - 5];
        }
    }
    throw new Error(`no such action: ${row.action}`);
}

topic('what the window says', () => {
    check('every row of the faces\u2019 table: the page says what words/ says', async () => {
        expect(faces.length > 0, 'the table has rows');
        const page = await openWindow();
        const seen = [];
        for (const row of faces) {
            await page.evaluate(() => document.getElementById('Note').replaceChildren());
            seen.push([row.name, await shown(page, row)]);
        }
        expectEqual(
            seen,
            faces.map((row) => [row.name, row.sentence]),
            'what the page showed',
        );
        await page.close();
    });

    check('a note is heard, hides nothing, lets clicks through and goes', async () => {
        const page = await openWindow();
        const [row] = faces.filter((r) => r.action === 'type' && r.sentence);
        await retype(page, `#Edit${row.edit}`, row.text);
        expectEqual(await noteOf(page), row.sentence, 'the note');
        const note = await page.$eval('#Note', (n) => ({
            role: n.getAttribute('role'),
            pointer: getComputedStyle(n).pointerEvents,
        }));
        expectEqual(note, { role: 'status', pointer: 'none' }, 'heard, and clicked through');
        // Over none of the window's controls, labels or groups' captions.
        const covered = await page.evaluate(() => {
            const n = document.getElementById('Note').getBoundingClientRect();
            return [...document.querySelectorAll('.client > :not(#Note), legend, .choice input')]
                .filter((e) => e.getClientRects().length > 0)
                .filter((e) => {
                    const r = e.getBoundingClientRect();
                    return (
                        r.left < n.right && n.left < r.right && r.top < n.bottom && n.top < r.bottom
                    );
                })
                .map((e) => e.id || e.tagName);
        });
        expectEqual(covered, [], 'what the note covers');
        await page.keyboard.press('Escape');
        expectEqual(await noteOf(page), '', 'after Escape');
        await retype(page, `#Edit${row.edit}`, row.text);
        await page.evaluate(() => window.dispatchEvent(new Event('blur')));
        expectEqual(await noteOf(page), '', 'after the page was left');
        await page.close();
    });

    check('typed and pasted before the core came: fitted and told when it comes', async () => {
        await withHeldCore(async (url, release) => {
            const page = await openWindow({ url, until: 'controls' });
            const pasted = faces.find((r) => r.name === 'lines pasted');
            await insert(page, `#Edit${pasted.edit}`, pasted.text);
            expectEqual(await noteOf(page), '', 'before the core');
            release();
            await page.waitForSelector('body[data-core="ready"]', patience);
            expectEqual(await noteOf(page), pasted.sentence, 'once the core came');
            expectEqual(
                await page.$eval(`#Edit${pasted.edit}`, (e) => e.value),
                pasted.text.split('\n')[0],
                'the first line kept',
            );
            await page.close();
        });
    });
});
