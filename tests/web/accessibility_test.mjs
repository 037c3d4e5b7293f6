// SPDX-License-Identifier: MIT
// What a screen reader gets, keyboard focus that can be seen, axe against WCAG 2.2 with target
// sizes on a phone, and a reader's minimum font size.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import {
    accessibilityNodes,
    askCore,
    cardLineBecomes,
    cardLineFor,
    cardsOnDisk,
    check,
    chooseFolder,
    configurationOf,
    contrast,
    defaults,
    dropFiles,
    expect,
    expectEqual,
    launch,
    noFolderPicker,
    openBox,
    openWindow,
    pageUrl,
    patience,
    rectOf,
    scratch,
    setControls,
    shot,
    topic,
    wordsOf,
} from './harness.mjs';

const axeSource = readFileSync(
    createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
    'utf8',
);

// What axe finds against WCAG 2.2 A and AA, target size included.
async function axe(page) {
    await page.evaluate(axeSource);
    const result = await page.evaluate(() =>
        window.axe.run(document, {
            runOnly: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'],
        }),
    );
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
}

const phone = { width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

topic('accessibility', () => {
    check(
        "screen readers get the window's names and roles",
        async () => {
            const page = await openWindow();
            const all = await accessibilityNodes(page);
            const find = (role, name) => all.find((n) => n.role === role && n.name === name);
            for (const [group, count] of [
                ['Boot default', 9],
                ['Selection default', 8],
            ]) {
                const node = find('group', group);
                expect(node, `group ${group}`);
                const radios = [];
                (function walk(n) {
                    if (n.role === 'radio') radios.push(n);
                    (n.children || []).forEach(walk);
                })(node);
                expectEqual(radios.length, count, `radio buttons in ${group}`);
            }
            // The names and descriptions the core gives the controls.
            const words = await wordsOf(page);
            const said = await askCore(page, 'vt_describe', configurationOf(defaults));
            expect(
                find('radio', words.selection_default_marks[4]).checked,
                'the fifth selection checked',
            );
            expect(find('radio', words.boot_default_marks[0]).checked, 'the boot selector checked');
            const slider = find('slider', 'Text color red');
            expectEqual(
                [slider.value, slider.valuemax, slider.description],
                [0, 31, said.bars[0]],
                'slider',
            );
            expect(find('textbox', words.edits[0]), 'edit');
            expectEqual(
                find('image', 'Background color preview').description,
                said.previews[1].words,
                'preview',
            );
            expect(find('button', 'Make boot.ini'), 'button');
            await page.close();
        },
        { chromiumOnly: true },
    );

    check('keyboard focus is visible on a bar at 3:1', async () => {
        const page = await openWindow();
        const bar = await (await page.$('#ScrollBar2')).boundingBox();
        const clip = { x: bar.x - 4, y: bar.y - 4, width: bar.width + 8, height: bar.height + 8 };
        const before = (await shot(page, clip)).flat();
        await page.focus('#ScrollBar1');
        await page.keyboard.press('Tab');
        const after = (await shot(page, clip)).flat();
        const changed = before.filter((colour, i) => contrast(colour, after[i]) >= 3).length;
        expect(changed >= 2 * (bar.width + bar.height), `${changed} pixels change at 3:1`);
        await page.close();
    });

    check(
        'on a phone a finger opens the card from the menu; axe finds nothing, target sizes included',
        async () => {
            const { cardDir } = await cardsOnDisk();
            // axe fetches the page's style sheet, which the page's own policy refuses and says
            // so in the console: these pages keep out of the console check.
            const page = await openWindow({ viewport: phone, before: noFolderPicker, quiet: true });
            await chooseFolder(page, cardDir, { touch: true });
            await cardLineBecomes(page, await cardLineFor(page, 'card', 4));
            await page.touchscreen.tap(1, 1);
            expectEqual(await axe(page), [], 'axe, with the card');
            const button = await rectOf(page, '#MenuButton');
            await page.touchscreen.tap(button.x + button.width / 2, button.y + button.height / 2);
            await page.waitForSelector('#FormMenu:not([hidden])', patience);
            expectEqual(await axe(page), [], 'axe, with the menu open');
            const targets = await page.evaluate(() =>
                ['#MenuButton', '#FormMenu [role="menuitem"]', '#ForgetCard'].flatMap((selector) =>
                    [...document.querySelectorAll(selector)].map((e) => {
                        const r = e.getBoundingClientRect();
                        return [
                            e.id,
                            r.width >= 24 && r.height >= 24 && r.left >= 0 && r.right <= 360,
                        ];
                    }),
                ),
            );
            expectEqual(
                targets.filter(([, fits]) => !fits).map(([id]) => id),
                [],
                'targets smaller than 24 by 24 pixels or beyond the screen',
            );
            await page.close();
            const desktop = await openWindow({
                viewport: { width: 1024, height: 700 },
                quiet: true,
            });
            expectEqual(await axe(desktop), [], 'axe on a desktop');
            await desktop.close();
        },
        { chromiumOnly: true },
    );

    // A minimum font size of 16 pixels, as a reader may set in the browser's settings: lines and
    // boxes grow with the text, nothing is cut off and no line lies over another.
    check('a minimum font size: lines and boxes grow with the text', async () => {
        const profile = join(scratch, 'large-text');
        mkdirSync(join(profile, 'Default'), { recursive: true });
        writeFileSync(
            join(profile, 'Default', 'Preferences'),
            JSON.stringify({
                webkit: { webprefs: { minimum_font_size: 16, minimum_logical_font_size: 16 } },
            }),
        );
        const large = await launch(profile, { 'font.minimum-size.x-western': 16 });
        try {
            const page = await large.newPage();
            await page.setViewport({ width: 800, height: 700 });
            await page.goto(pageUrl);
            await page.waitForSelector('body[data-core="ready"]', patience);
            // Firefox reports the font size as set and lays it out at the minimum.
            const lineHeight = await page.$eval('#Label1', (l) => l.getBoundingClientRect().height);
            expect(lineHeight >= 18, `a label's line is ${lineHeight} pixels high`);
            await setControls(page, {
                ...defaults,
                text: [16, 16, 16],
                background: [17, 17, 17],
            });
            const seen = await page.evaluate(() => {
                const rect = (id) => document.getElementById(id).getBoundingClientRect();
                const clipped = (e) =>
                    e.scrollHeight > e.clientHeight + 1 || e.scrollWidth > e.clientWidth + 1;
                const warning = document.getElementById('ContrastWarning');
                const range = document.createRange();
                range.selectNodeContents(warning);
                const tops = [
                    ...new Set([...range.getClientRects()].map((r) => Math.round(r.top))),
                ].sort((a, b) => a - b);
                const gaps = tops.slice(1).map((top, i) => top - tops[i]);
                return {
                    lines: tops.length > 2 && gaps.every((gap) => gap >= 16),
                    warningInWindow: rect('ContrastWarning').bottom <= rect('Form1').bottom,
                    clipped: ['Caption', 'ContrastWarning', 'Button1'].filter((id) =>
                        clipped(document.getElementById(id)),
                    ),
                    labelsAboveBars:
                        rect('Label1').bottom <= rect('ScrollBar1').top &&
                        rect('Label2').bottom <= rect('ScrollBar4').top,
                };
            });
            expectEqual(
                seen,
                { lines: true, warningInWindow: true, clipped: [], labelsAboveBars: true },
                'the window',
            );
            await dropFiles(page, [['bad.ini', [122, 122, 13, 10]]]);
            await openBox(page);
            expectEqual(
                await page.evaluate(() =>
                    [
                        ...document.querySelectorAll(
                            'dialog[open] .box-caption, dialog[open] .box-text, dialog[open] .box-ok',
                        ),
                    ]
                        .filter((e) => e.scrollHeight > e.clientHeight + 1)
                        .map((e) => e.className),
                ),
                [],
                'the box cut off',
            );
            await page.close();
        } finally {
            await large.close();
        }
    });
});
