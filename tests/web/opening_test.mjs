// SPDX-License-Identifier: MIT
// Opening a boot.ini: with Ctrl+O, dropped, several files dropped, and from the window's menu by
// mouse, keyboard and right click; a malformed file and broken texts in the reader's words, and
// a file the browser will not read in the window's.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
    askCore,
    browsersWords,
    cardLineBecomes,
    cardLineFor,
    cardsOnDisk,
    check,
    chooseFiles,
    chooseFolder,
    closeBox,
    command,
    defaults,
    dropFiles,
    dropFolder,
    edit1Becomes,
    expect,
    expectEqual,
    firefox,
    makeBootIni,
    oddCase,
    openBox,
    openWindow,
    openWithCtrlO,
    pageUrl,
    patience,
    readControls,
    readWithCore,
    rectOf,
    scratch,
    setControls,
    topic,
    valuesOf,
    wordsOf,
} from './harness.mjs';

topic('opening files', () => {
    check(
        'open then save reproduces an odd-layout file with bytes above 127',
        async () => {
            const path = join(scratch, 'boot.ini');
            writeFileSync(path, Buffer.from(oddCase.bytes));
            const page = await openWindow();
            await openWithCtrlO(page, path);
            await page.waitForFunction(
                () => document.getElementById('Edit1').value !== 'GPFM 1.5b',
                patience,
            );
            expectEqual(await readControls(page), valuesOf(oddCase), 'controls');
            expectEqual(await makeBootIni(page), oddCase.bytes, 'bytes saved again');
            await page.close();
        },
        { chromiumOnly: true },
    );

    check(
        "a malformed file gives the reader's message and changes nothing",
        async () => {
            const path = join(scratch, 'bad.ini');
            writeFileSync(path, 'zz\r\n');
            const page = await openWindow();
            await setControls(page, oddCase);
            const before = await readControls(page);
            await openWithCtrlO(page, path);
            const box = await openBox(page);
            const read = await readWithCore(page, Buffer.from('zz\r\n'), 'bad.ini');
            expectEqual(
                [box.id, box.caption, box.text],
                ['ErrorBox', 'Veltrane', read.error.message],
                'error box',
            );
            await closeBox(page);
            expectEqual(await readControls(page), before, 'controls kept');
            await page.close();
        },
        { chromiumOnly: true },
    );

    check(
        'a dropped file opens once the drop is over; its broken texts are told once',
        async () => {
            const page = await openWindow();
            // 25 bytes of text: the colour word takes the place of the last line feed.
            const bytes = [
                ...Buffer.from(
                    'ze\r\nA\x1b[2J\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\x01\x00\xff\xff\r',
                    'latin1',
                ),
            ];
            await page.evaluate((bytes) => {
                const data = new DataTransfer();
                data.items.add(new File([new Uint8Array(bytes)], 'other.ini'));
                document.getElementById('Form1').dispatchEvent(
                    new DragEvent('drop', {
                        dataTransfer: data,
                        bubbles: true,
                        cancelable: true,
                    }),
                );
            }, bytes);
            const box = await openBox(page);
            expectEqual([box.id, box.caption], ['NoticeBox', 'Veltrane'], 'notice');
            // The core's notice for the file: the first name holds an escape character.
            const read = await readWithCore(page, bytes, 'other.ini');
            const [broken] = read.configuration.warnings;
            expectEqual(
                [broken.kind, broken.field, broken.facts.character],
                ['text_breaks_rule', { kind: 'entry_name', entry: 1 }, 0x1b],
                "the core's warning",
            );
            expectEqual(box.text, read.notice, 'the notice');
            await closeBox(page);
            expectEqual(
                await page.$eval('#Edit1', (e) => e.value),
                'A[2J',
                'the text as the edit holds it',
            );
            await page.close();
        },
    );

    check('several files dropped: the first boot.ini opens, or the page asks for one', async () => {
        const page = await openWindow();
        await dropFiles(page, [
            ['notes.txt', [65]],
            ['Boot.Ini', oddCase.bytes],
            ['boot.ini', defaults.bytes],
        ]);
        await page.waitForFunction(
            () => document.getElementById('Edit1').value !== 'GPFM 1.5b',
            patience,
        );
        expectEqual(await readControls(page), valuesOf(oddCase), 'the first boot.ini');
        await dropFiles(page, [
            ['notes.txt', [65]],
            ['boot.bak', defaults.bytes],
        ]);
        const box = await openBox(page);
        expectEqual([box.id, box.text], ['NoticeBox', (await wordsOf(page)).which_file], 'box');
        await closeBox(page);
        expectEqual(await readControls(page), valuesOf(oddCase), 'nothing opened');
        await page.close();
    });

    check('the menu opens a boot.ini and the card by mouse, keyboard and right click', async () => {
        const page = await openWindow({
            before: () => {
                // Firefox's driver answers no file chooser: there the picker's click is seen.
                if (navigator.userAgent.includes('Firefox'))
                    HTMLInputElement.prototype.click = function () {
                        window.pickerClicked = this.id;
                    };
                window.showDirectoryPicker = undefined;
            },
        });
        // The window's layout stays: the button lies in the title bar, which keeps its height.
        const caption = await rectOf(page, '#Caption');
        const button = await rectOf(page, '#MenuButton');
        const client = await rectOf(page, '#Form1');
        expectEqual(Math.round(caption.height), 18, 'the title bar');
        expect(
            button.y >= caption.y &&
                button.y + button.height <= caption.y + caption.height &&
                button.x + button.width <= caption.x + caption.width &&
                button.x + button.width > caption.x + caption.width - 8,
            `the button at ${JSON.stringify(button)} in ${JSON.stringify(caption)}`,
        );
        expectEqual(Math.round(client.y - caption.y), 18, 'the controls below the title bar');

        // The keyboard: after the controls in the tab order, Enter opens, arrows move round,
        // Escape closes back to the button.
        await page.focus('#ScrollBar6');
        await page.keyboard.press('Tab');
        expectEqual(
            await page.evaluate(() => document.activeElement.id),
            'MenuButton',
            'tab order',
        );
        await page.keyboard.press('Enter');
        const focused = () => page.evaluate(() => document.activeElement.id);
        expectEqual(await focused(), 'OpenCommand', 'opened');
        const words = await wordsOf(page);
        expectEqual(
            await page.$$eval('#FormMenu [role="menuitem"]', (items) =>
                items.map((i) => i.textContent),
            ),
            [words.open, words.card, words.make, words.versions],
            'the commands',
        );
        await page.keyboard.press('ArrowDown');
        expectEqual(await focused(), 'CardCommand', 'down');
        await page.keyboard.press('ArrowUp');
        await page.keyboard.press('ArrowUp');
        expectEqual(await focused(), 'VersionsCommand', 'round');
        await page.keyboard.press('Escape');
        expectEqual(
            [await focused(), await page.$eval('#FormMenu', (m) => m.hidden)],
            ['MenuButton', true],
            'closed',
        );

        // A right click on a free spot of the window opens it where it was clicked.
        const free = { x: client.x + 450, y: client.y + 400 };
        await page.mouse.click(free.x, free.y, { button: 'right' });
        await page.waitForSelector('#FormMenu:not([hidden])', patience);
        const menu = await rectOf(page, '#FormMenu');
        expect(
            Math.abs(menu.y - free.y) <= 2 && menu.x <= free.x && menu.x + menu.width >= free.x - 2,
            `the menu at ${JSON.stringify(menu)}, clicked at ${JSON.stringify(free)}`,
        );
        await page.keyboard.press('Escape');

        // The mouse: Open boot.ini… and Card folder… open the browser's pickers.
        if (firefox) {
            for (const [id, picker] of [
                ['OpenCommand', 'OpenFile'],
                ['CardCommand', 'OpenCard'],
            ]) {
                await command(page, id);
                await page.waitForFunction((p) => window.pickerClicked === p, patience, picker);
            }
        } else {
            const { fromTop, cardDir } = await cardsOnDisk();
            const path = join(scratch, 'boot.ini');
            writeFileSync(path, fromTop);
            await chooseFiles(page, () => command(page, 'OpenCommand'), [path]);
            await edit1Becomes(page, 'From the top');
            await chooseFolder(page, cardDir);
            await cardLineBecomes(page, await cardLineFor(page, 'card', 4));
        }
        await page.close();
    });

    check(
        "a file the browser will not read: the window's words in the page's language",
        async () => {
            const page = await openWindow({ url: `${pageUrl}?language=de` });
            const names = [
                'NotFoundError',
                'NotReadableError',
                'NotAllowedError',
                'SecurityError',
                'AbortError',
                'EncodingError',
            ];
            for (const name of names) {
                const said = await askCore(page, 'vt_file_error', {
                    name,
                    file: 'boot.ini',
                    reading: true,
                });
                const failsWith = async (how, give) => {
                    await give();
                    const box = await openBox(page);
                    expectEqual([box.id, box.text], ['ErrorBox', said.message], `${name}, ${how}`);
                    expect(
                        !box.text.includes(browsersWords),
                        `${name}, ${how}: the browser's words`,
                    );
                    await closeBox(page);
                };
                // A file dropped, whose bytes the browser then will not give...
                await failsWith('dropped', async () => {
                    await page.evaluate(
                        (name, words) => {
                            window.readBytes = File.prototype.arrayBuffer;
                            File.prototype.arrayBuffer = () =>
                                Promise.reject(new DOMException(words, name));
                        },
                        name,
                        browsersWords,
                    );
                    await dropFiles(page, [['boot.ini', defaults.bytes]]);
                });
                await page.evaluate(() => {
                    File.prototype.arrayBuffer = window.readBytes;
                });
                // ...and a card's, which the browser will not give as a file.
                await failsWith('on a card', () => dropFolder(page, 'card', { 'boot.ini': name }));
            }
            expectEqual(await readControls(page), valuesOf(defaults), 'nothing changed');
            await page.close();
        },
    );
});
