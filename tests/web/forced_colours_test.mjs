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
    expect,
    expectEqual,
    openWindow,
    patience,
    pixelAt,
    setControls,
    shot,
    topic,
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

topic('forced colours', () => {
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
                await page.$eval('#Edit5', (edit) => {
                    edit.focus();
                    edit.select();
                });
                await page.keyboard.type('gp:\\g');
                await page.waitForSelector('#PathOption1', patience);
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
