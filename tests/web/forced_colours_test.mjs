// SPDX-License-Identifier: MIT
// Forced colours, as Windows' contrast themes give them: the previews keep the device's colours
// and their edges, the highlighted proposal stays readable, dark and light. Emulated through
// Chromium's protocol: puppeteer's own emulation refuses forced-colors.
import {
    cardLineBecomes,
    cardLineFor,
    cardsOnDisk,
    check,
    contrast,
    defaults,
    dragFolder,
    dropFolder,
    expect,
    expectEqual,
    firefox,
    inFirefoxWith,
    openWindow,
    patience,
    pixelAt,
    setControls,
    shot,
    topic,
    typeForProposals,
} from './harness.mjs';

// The colours inside a box on the screen: the one most of its pixels have, and the greatest
// contrast of any other with it.
async function colours(page, rect) {
    const rows = await shot(page, rect);
    const counts = new Map();
    rows.flat().forEach((c) => counts.set(c.join(), (counts.get(c.join()) || 0) + 1));
    const ground = [...counts]
        .sort((a, b) => b[1] - a[1])[0][0]
        .split(',')
        .map(Number);
    return { ground, most: Math.max(...rows.flat().map((c) => contrast(c, ground))) };
}

async function forceColours(page, features = []) {
    const session = await page.createCDPSession();
    await session.send('Emulation.setEmulatedMedia', {
        features: [{ name: 'forced-colors', value: 'active' }, ...features],
    });
}

// A page in forced colours: emulated through Chromium's protocol, or in a Firefox that uses
// the system's colours for every page, which makes forced-colors match.
async function inForcedColours(body) {
    if (!firefox) {
        const page = await openWindow();
        await forceColours(page);
        await body(page);
        await page.close();
        return;
    }
    await inFirefoxWith({ 'browser.display.document_color_use': 2 }, 'forced', async (own) =>
        body(await openWindow({ context: own })),
    );
}

// The system's colours, as the page's own elements compute them.
const systemColours = (page) =>
    page.evaluate(() => {
        const probe = document.createElement('div');
        document.body.append(probe);
        const colours = {};
        for (const name of ['Highlight', 'HighlightText', 'CanvasText', 'ButtonText']) {
            probe.style.color = name;
            colours[name] = getComputedStyle(probe).color;
        }
        probe.remove();
        return colours;
    });

topic('forced colours', () => {
    check('forced colours: every focused or selected item takes the system colours', () =>
        inForcedColours(async (page) => {
            expect(
                await page.evaluate(() => matchMedia('(forced-colors: active)').matches),
                'forced colours on',
            );
            const system = await systemColours(page);
            const outlines = [system.Highlight, system.CanvasText, system.ButtonText];
            // Each control reached from the keyboard: an outline in a system colour.
            for (const id of [
                'Edit1',
                'Edit5',
                'Button1',
                'ScrollBar4',
                'MenuButton',
                'Language',
            ]) {
                await page.focus(`#${id}`);
                const outline = await page.$eval(`#${id}`, (e) => {
                    const style = getComputedStyle(e);
                    return [style.outlineStyle, parseFloat(style.outlineWidth), style.outlineColor];
                });
                expect(
                    outline[0] !== 'none' && outline[1] >= 1 && outlines.includes(outline[2]),
                    `${id}'s focus: ${outline.join(' ')}, system colours ${JSON.stringify(system)}`,
                );
            }
            const highlighted = (selector) =>
                page.$eval(selector, (e) => [
                    getComputedStyle(e).backgroundColor,
                    getComputedStyle(e).color,
                ]);
            const highlight = [system.Highlight, system.HighlightText];
            // The menu's command under the keyboard, and under the mouse.
            await page.focus('#MenuButton');
            await page.keyboard.press('Enter');
            await page.keyboard.press('ArrowDown');
            expectEqual(await highlighted('#CardCommand'), highlight, 'the focused command');
            await page.hover('#MakeCommand');
            expectEqual(
                await highlighted('#MakeCommand'),
                highlight,
                'the command under the mouse',
            );
            await page.keyboard.press('Escape');
            // The proposal Enter would take.
            await dropFolder(page, 'card', { GPMM: { 'GPFM.FXE': [1] }, Games: {} });
            await page.waitForSelector('#CardLine:not([hidden])', patience);
            await typeForProposals(page, '#Edit5');
            await page.keyboard.press('ArrowDown');
            expectEqual(await highlighted('#PathOption0'), highlight, 'the highlighted proposal');
        }),
    );

    check(
        "forced colours: the previews keep the device's colours",
        async () => {
            const page = await openWindow();
            await forceColours(page);
            expect(
                await page.evaluate(() => matchMedia('(forced-colors: active)').matches),
                'forced colours on',
            );
            await setControls(page, { ...defaults, text: [31, 0, 0], background: [0, 0, 31] });
            expectEqual(await pixelAt(page, '#Shape1', 16, 16), [248, 0, 0], 'text colour preview');
            expectEqual(await pixelAt(page, '#Shape2', 16, 16), [0, 0, 248], 'background preview');
            // Everything else takes the system's colours: the title bar loses its own.
            expectEqual(
                await page.$eval('#Caption', (c) => getComputedStyle(c).backgroundImage),
                'none',
                'title bar',
            );
            await page.close();
        },
        { chromiumOnly: true },
    );

    check(
        'forced colours, dark and light: the highlighted proposal and the previews keep their edges',
        async () => {
            const { cardDir } = await cardsOnDisk();
            for (const scheme of ['dark', 'light']) {
                const page = await openWindow();
                await forceColours(page, [{ name: 'prefers-color-scheme', value: scheme }]);
                // The previews' edges against the window around them: text black, background
                // white.
                for (const id of ['Shape1', 'Shape2']) {
                    const box = await (await page.$(`#${id}`)).boundingBox();
                    const [[outside, , edge]] = await shot(page, {
                        x: box.x - 2,
                        y: box.y + box.height / 2,
                        width: 3,
                        height: 1,
                    });
                    expect(
                        contrast(outside, edge) >= 3,
                        `${scheme}: ${id}'s edge ${edge} on ${outside}`,
                    );
                }
                // The proposal Enter would take: its text against what is painted behind it.
                await dragFolder(page, cardDir);
                await cardLineBecomes(page, await cardLineFor(page, 'card', 4));
                await typeForProposals(page, '#Edit5');
                await page.keyboard.press('ArrowDown');
                const text = await page.$eval('#PathOption0', (option) => {
                    const range = document.createRange();
                    range.selectNodeContents(option);
                    const r = range.getBoundingClientRect();
                    return { x: r.x, y: r.y, width: r.width, height: r.height };
                });
                const seen = await colours(page, text);
                expect(
                    seen.most >= 4.5,
                    `${scheme}: the highlighted text at ${seen.most.toFixed(2)}:1`,
                );
                await page.close();
            }
        },
        { chromiumOnly: true },
    );
});
