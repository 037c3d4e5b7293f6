// SPDX-License-Identifier: MIT
// The window by keyboard and mouse: the tab order, the radios' and bars' keys, the bars' trough
// and thumb, a box that keeps the keys while it is open, and focus back where it was when a menu
// closes.
import {
    askCore,
    bars,
    check,
    closeBox,
    configurationOf,
    dropFolder,
    defaults,
    expect,
    expectEqual,
    openBox,
    openWindow,
    patience,
    pixelAt,
    rectOf,
    readControls,
    topic,
    typeForProposals,
    wordsOf,
} from './harness.mjs';

topic('keyboard and mouse', () => {
    check('keyboard only: tab order, radio and bar keys, previews from pixels', async () => {
        const page = await openWindow();
        const order = [];
        for (let i = 0; i < 16; ++i) {
            await page.keyboard.press('Tab');
            order.push(
                await page.evaluate(() => {
                    const e = document.activeElement;
                    return e.type === 'radio' ? `${e.name}:${e.value}` : e.id;
                }),
            );
        }
        expectEqual(
            order,
            [
                'Edit2',
                'Edit3',
                'Edit4',
                'Edit5',
                'Edit6',
                'Edit7',
                'Edit8',
                'BootDefault:0',
                'SelectionDefault:4',
                'Button1',
                ...bars,
            ],
            'tab order',
        );

        // Radio groups: arrows move the selection within the group, round its ends.
        await page.focus('input[name="BootDefault"]:checked');
        await page.keyboard.press('ArrowUp');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('ArrowDown');
        await page.focus('input[name="SelectionDefault"]:checked');
        await page.keyboard.press('ArrowDown');
        const controls = await readControls(page);
        expectEqual([controls.boot, controls.selection], [1, 6], 'radio keys');

        // Bars: one step a key, Home and End to the ends.
        await page.focus('#ScrollBar1');
        for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown', 'PageDown', 'ArrowLeft'])
            await page.keyboard.press(key);
        await page.focus('#ScrollBar2');
        await page.keyboard.press('End');
        await page.keyboard.press('ArrowUp');
        await page.focus('#ScrollBar3');
        await page.keyboard.press('End');
        await page.keyboard.press('Home');
        await page.focus('#ScrollBar4');
        await page.keyboard.press('PageUp');
        expectEqual((await readControls(page)).text, [3, 30, 0], 'bar keys');
        expectEqual(await pixelAt(page, '#Shape1', 16, 16), [24, 240, 0], 'text colour preview');
        expectEqual(await pixelAt(page, '#Shape2', 16, 16), [240, 248, 248], 'background preview');
        // The bar says its value in the core's words.
        const said = await askCore(
            page,
            'vt_describe',
            configurationOf(defaults, { text: [3, 30, 0], background: [30, 31, 31] }),
        );
        expectEqual(
            await page.$eval('#ScrollBar1', (b) => [b.getAttribute('aria-valuetext'), b.title]),
            [said.bars[0], said.bars[0]],
            'the bar says its value',
        );

        // "Make boot.ini" from the keyboard, and its box closed with Enter.
        await page.focus('#Button1');
        await page.keyboard.press('Enter');
        const box = await openBox(page);
        const words = await wordsOf(page);
        expectEqual([box.caption, box.text], [words.done_caption, words.done], 'box');
        await closeBox(page);
        await page.close();
    });

    check('a click in the trough steps by one, the thumb drags', async () => {
        const page = await openWindow();
        const bar = await (await page.$('#ScrollBar1')).boundingBox();
        await page.mouse.click(bar.x + bar.width - 5, bar.y + bar.height / 2);
        await page.mouse.click(bar.x + bar.width - 5, bar.y + bar.height / 2);
        expectEqual((await readControls(page)).text[0], 2, 'two clicks right of the thumb');
        const back = await (await page.$('#ScrollBar4')).boundingBox();
        await page.mouse.click(back.x + 5, back.y + back.height / 2);
        expectEqual((await readControls(page)).background[0], 30, 'one click left of the thumb');
        // Dragging the thumb moves the bar continuously.
        const thumbX = bar.x + 1 + 7.5 + (2 / 31) * (bar.width - 2 - 15);
        await page.mouse.move(thumbX, bar.y + bar.height / 2);
        await page.mouse.down();
        await page.mouse.move(bar.x + bar.width / 2, bar.y + bar.height / 2, { steps: 5 });
        const midway = (await readControls(page)).text[0];
        await page.mouse.up();
        expect(midway > 10 && midway < 21, `dragged to ${midway}`);
        await page.close();
    });

    check(
        'a box keeps the keys: focus stays on OK, the browser opens and saves nothing',
        async () => {
            const page = await openWindow();
            await page.evaluate(() => {
                window.browserGot = [];
                window.addEventListener('keydown', (event) => {
                    if (event.ctrlKey && event.key !== 'Control')
                        window.browserGot.push(
                            `${event.key}:${event.defaultPrevented ? 'kept' : 'reached the browser'}`,
                        );
                });
            });
            await page.click('#Button1');
            await openBox(page);
            for (const key of ['o', 's']) {
                await page.keyboard.down('Control');
                await page.keyboard.press(key);
                await page.keyboard.up('Control');
            }
            expectEqual(
                await page.evaluate(() => window.browserGot),
                ['o:kept', 's:kept'],
                'Ctrl+O and Ctrl+S',
            );
            await page.keyboard.press('Tab');
            await page.keyboard.down('Shift');
            await page.keyboard.press('Tab');
            await page.keyboard.press('Tab');
            await page.keyboard.up('Shift');
            expectEqual(
                await page.evaluate(() => document.activeElement.className),
                'box-ok',
                'focus',
            );
            expectEqual(
                await page.evaluate(() => document.querySelectorAll('dialog[open]').length),
                1,
                'one box',
            );
            await closeBox(page);
            await page.close();
        },
    );

    check('focus goes back where it was when any menu closes', async () => {
        const page = await openWindow();
        const focused = () => page.evaluate(() => document.activeElement.id);
        const client = await rectOf(page, '#Form1');
        const rightClickFree = () =>
            page.mouse.click(client.x + 450, client.y + 400, { button: 'right' });
        const menuOpen = () => page.waitForSelector('#FormMenu:not([hidden])', patience);
        const ways = [
            ['Escape after a right click, from an edit', 'Edit3', rightClickFree, 'Escape'],
            ['Tab after a right click, from a bar', 'ScrollBar2', rightClickFree, 'Tab'],
            [
                'Escape after the title bar button',
                'MenuButton',
                () => page.click('#MenuButton'),
                'Escape',
            ],
            ['the box of a command chosen after a right click', 'Edit7', rightClickFree, 'make'],
        ];
        for (const [how, from, open, close] of ways) {
            await page.focus(`#${from}`);
            await open();
            await menuOpen();
            if (close === 'make') {
                await page.click('#MakeCommand');
                await openBox(page);
                await closeBox(page);
            } else {
                await page.keyboard.press(close);
            }
            expectEqual(await focused(), from, how);
        }
        // The card's proposals, closed with Escape, leave the caret in its edit.
        await dropFolder(page, 'card', { GPMM: { 'GPFM.FXE': [1] }, Games: {} });
        await page.waitForSelector('#CardLine:not([hidden])', patience);
        await typeForProposals(page, '#Edit6');
        await page.keyboard.press('Escape');
        expectEqual(
            [await focused(), await page.$eval('#PathList', (list) => list.hidden)],
            ['Edit6', true],
            'the proposals closed',
        );
        await page.close();
    });
});
