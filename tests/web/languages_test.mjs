// SPDX-License-Identifier: MIT
// The page in another language: in the pseudo-language, whose every message is 40 % longer and
// accented, no text is cut, no control lies over another that English keeps apart, and nothing
// on the page or for screen readers is English, which would be a sentence that bypassed the
// catalogue; on a phone and at desktop width. The language chosen by hand is remembered and goes
// over the browser's; a language is found however it is named, and from its region; the page
// speaks it before its core has loaded and when the core fails; counts take the language's
// plural rule; Korean is drawn in Hangul and broken between words.
import {
    browser,
    cardLineBecomes,
    check,
    closeBox,
    copyWithoutCore,
    dropFolder,
    expect,
    expectEqual,
    fileUrl,
    linguas,
    openBox,
    openWindow,
    pageUrl,
    patience,
    sayings,
    servedFresh,
    spoken,
    topic,
    withHeldCore,
} from './harness.mjs';

// The page in the pseudo-language, as its address asks, and in English.
const inPseudo = `${pageUrl}?language=${encodeURIComponent('en@pseudo')}`;
const inEnglish = `${pageUrl}?language=`;
const inGerman = `${pageUrl}?language=de`;
const inKorean = `${pageUrl}?language=ko`;
const screens = [
    {
        name: '360 px phone',
        viewport: { width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    },
    { name: '1280 px desktop', viewport: { width: 1280, height: 800 } },
];

// The page's controls and texts where they lie, by a name each: its id, or its group's and place.
const layoutOf = (page) =>
    page.evaluate(() => {
        const named = (e) =>
            e.id || `${e.closest('[id]').id}.${[...e.parentNode.children].indexOf(e)}`;
        const controls = [
            ...document.querySelectorAll(
                '.client > .label, .client > .edit, .client > .button, .client > .scrollbar, ' +
                    '.client > .shape, .choice, .group > legend',
            ),
        ].filter((e) => e.getClientRects().length > 0);
        return controls.map((e) => {
            const r = e.getBoundingClientRect();
            return {
                name: named(e),
                rect: [r.left, r.top, r.right, r.bottom],
                // A text wider than its box is cut, or spills over what lies beside it.
                cut: e.scrollWidth > e.clientWidth + 1 && !/^(INPUT)$/.test(e.tagName),
                text: e.textContent.trim(),
            };
        });
    });

function overlaps(layout) {
    const pairs = new Set();
    layout.forEach((a, i) =>
        layout.slice(i + 1).forEach((b) => {
            const [l1, t1, r1, b1] = a.rect;
            const [l2, t2, r2, b2] = b.rect;
            if (l1 < r2 - 0.5 && l2 < r1 - 0.5 && t1 < b2 - 0.5 && t2 < b1 - 0.5)
                pairs.add(`${a.name}/${b.name}`);
        }),
    );
    return pairs;
}

// Every text the page shows or tells screen readers, but for values and the device's names.
const textsOf = (page) =>
    page.evaluate(() => {
        const texts = [document.title];
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode())
            if (node.parentElement.closest('[hidden], script, noscript, option') === null)
                texts.push(node.textContent);
        for (const e of document.querySelectorAll(
            '[aria-label], [aria-description], [aria-valuetext], [title]',
        ))
            for (const name of ['aria-label', 'aria-description', 'aria-valuetext', 'title'])
                if (e.hasAttribute(name)) texts.push(e.getAttribute(name));
        return texts;
    });

// Plain English words: three unaccented letters in a row, outside what stays the same in every
// language (names with a digit, '.', '/', '\' or '@', options, the product's name).
function englishWords(text) {
    const kept = ['European firmware', 'Pacrom', 'Yafl', 'SMC Recovery', 'Veltrane'];
    for (const name of kept) text = text.split(name).join(' ');
    return text
        .split(/\s+/)
        .filter((word) => !/[0-9./\\@%]/.test(word) && !word.startsWith('-'))
        .filter((word) => /[A-Za-z]{3}/.test(word));
}

// A browser whose languages are `tags`, as the page's script sees them.
const preferring = (tags) =>
    `Object.defineProperty(Navigator.prototype, 'languages', { get: () => ${JSON.stringify(tags)} });` +
    `Object.defineProperty(Navigator.prototype, 'language', { get: () => ${JSON.stringify(tags[0])} });`;

// What a page opened so says once its core is there, in a browser that remembers no choice.
async function spokenBy(options) {
    const context = await (await browser()).createBrowserContext();
    try {
        return await spoken(await openWindow({ ...options, context }));
    } finally {
        await context.close();
    }
}

// The colours too close to read: white text on the white background, which the core warns of.
const whiteOnWhite = (page) =>
    page.evaluate(() => {
        for (const id of ['ScrollBar1', 'ScrollBar2', 'ScrollBar3']) {
            const bar = document.getElementById(id);
            bar.value = '31';
            bar.dispatchEvent(new Event('input', { bubbles: true }));
        }
    });

// Texts that wrap out of their control or lie under another, by the control's name: each text of
// the window's labels, group captions, radio captions and buttons is one line within its
// control's width, and no other box is over its line, where the line lies in its own box.
const hiddenTexts = (page) =>
    page.evaluate(() => {
        const named = (e) =>
            e.id || `${e.closest('[id]').id}.${[...e.parentNode.children].indexOf(e)}`;
        const controls = [
            ...document.querySelectorAll(
                '.client > .label, .group > legend, .choice, .client > .button, .caption',
            ),
        ].filter((e) => e.getClientRects().length > 0 && e.textContent.trim());
        const inBox = (r, x, y) => x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        const problems = [];
        for (const e of controls) {
            const lines = [];
            const walker = document.createTreeWalker(e, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                const range = document.createRange();
                range.selectNodeContents(node);
                lines.push(...[...range.getClientRects()].filter((r) => r.width > 0));
            }
            const box = e.getBoundingClientRect();
            const said = `${named(e)} (${e.textContent.trim()})`;
            if (new Set(lines.map((r) => Math.round(r.top))).size > 1)
                problems.push(`${said} wraps`);
            for (const line of lines) {
                if (line.left < box.left - 0.5 || line.right > box.right + 0.5)
                    problems.push(`${said} reaches out of its control`);
                const top = Math.max(line.top, box.top) + 1.5;
                const bottom = Math.min(line.bottom, box.bottom) - 1.5;
                for (const y of [top, bottom])
                    for (const f of [0.05, 0.5, 0.95]) {
                        const x = line.left + f * line.width;
                        const on = document.elementFromPoint(x, y);
                        if (on && !e.contains(on) && !on.contains(e))
                            if (inBox(on.getBoundingClientRect(), x, y))
                                problems.push(`${said} under ${named(on)}`);
                    }
            }
        }
        return [...new Set(problems)];
    });

topic('languages', () => {
    check(
        'every language, on a phone and at desktop width: no text wraps out or lies under',
        async () => {
            const problems = [];
            for (const language of ['', ...linguas])
                for (const screen of screens) {
                    const page = await openWindow({
                        viewport: screen.viewport,
                        url: `${pageUrl}?language=${language}`,
                    });
                    const found = await hiddenTexts(page);
                    problems.push(...found.map((p) => `${language || 'en'}, ${screen.name}: ${p}`));
                    await page.close();
                }
            expectEqual(problems, [], 'texts wrapped out of their controls or covered');
        },
    );

    check('the pseudo-language: nothing cut, over another or English', async () => {
        for (const screen of screens) {
            const englishPage = await openWindow({ viewport: screen.viewport, url: inEnglish });
            const apart = overlaps(await layoutOf(englishPage));
            await englishPage.close();
            const page = await openWindow({ viewport: screen.viewport, url: inPseudo });
            expectEqual(
                await page.evaluate(() => document.documentElement.lang),
                'en-x-pseudo',
                `${screen.name}: the page's language`,
            );
            const layout = await layoutOf(page);
            expectEqual(
                layout.filter((c) => c.cut).map((c) => `${c.name}: ${c.text}`),
                [],
                `${screen.name}: texts cut`,
            );
            expectEqual(
                [...overlaps(layout)].filter((pair) => !apart.has(pair)),
                [],
                `${screen.name}: controls over others`,
            );
            const seen = await page.evaluate(() => ({
                layout: document.documentElement.clientWidth,
                content: document.documentElement.scrollWidth,
            }));
            expect(seen.content <= seen.layout, `${screen.name}: wider than the screen`);
            const values = await page.evaluate(() =>
                [...document.querySelectorAll('.edit')].map((e) => e.value),
            );
            const english = (await textsOf(page))
                .map((text) => values.reduce((t, value) => t.split(value).join(' '), text))
                .filter((text) => englishWords(text).length > 0);
            expectEqual(english, [], `${screen.name}: English on the page`);
            await page.close();
        }
    });

    check("the core's sentences come in the language too", async () => {
        const page = await openWindow({ url: inPseudo });
        // A warning the core makes: white text on white, too close to read.
        await whiteOnWhite(page);
        await page.waitForFunction(() => !document.getElementById('ContrastWarning').hidden);
        const warning = await page.$eval('#ContrastWarning', (e) => e.textContent);
        expect(/^\[.*\]/.test(warning), `the warning in the pseudo-language: ${warning}`);
        await page.close();
    });

    check(
        'a language chosen by hand is remembered',
        async () => {
            const page = await openWindow({ url: inPseudo });
            expect(
                (await page.$eval('#Label3', (e) => e.textContent)).startsWith('['),
                'the language asked for',
            );
            // Choosing English opens the page again in it, and it stays so.
            await Promise.all([page.waitForNavigation(), page.select('#Language', '')]);
            await page.waitForSelector('body[data-core="ready"]');
            expectEqual(await page.$eval('#Label3', (e) => e.textContent), 'Red', 'English');
            expectEqual(
                await page.evaluate(() => localStorage.getItem('veltrane-language')),
                '',
                'the choice kept',
            );
            await page.close();
        },
        { skip: 'Firefox keeps nothing for a page from file://' },
    );

    check(
        'a language however it is named, from its region, and the browsers in their order',
        async () => {
            const german = await spokenBy({ url: inGerman });
            const english = await spokenBy({ url: inEnglish });
            expectEqual(german[0], 'de', 'German asked for by its name');
            for (const [what, options, said] of [
                ['?language=DE', { url: `${pageUrl}?language=DE` }, german],
                ['?language=de-DE', { url: `${pageUrl}?language=de-DE` }, german],
                ['?language=de_DE', { url: `${pageUrl}?language=de_DE` }, german],
                ['a Swiss German browser', { before: preferring(['de-CH']) }, german],
                [
                    'a browser in Portuguese, then Austrian German',
                    { before: preferring(['pt-BR', 'de-AT']) },
                    german,
                ],
                [
                    'a browser in British English, then German',
                    { before: preferring(['en-GB', 'de']) },
                    english,
                ],
            ])
                expectEqual(await spokenBy(options), said, what);
        },
    );

    // Served, so that Firefox keeps the choice too.
    check("the language chosen by hand goes over the browser's on the next visit", async () => {
        const german = await spokenBy({ url: inGerman });
        const english = await spokenBy({ url: inEnglish });
        await servedFresh(async (served, context) => {
            const page = await openWindow({
                url: served.url,
                context,
                before: preferring(['de-DE']),
            });
            expectEqual(await spoken(page), german, "the browser's language");
            await Promise.all([page.waitForNavigation(), page.select('#Language', '')]);
            await page.waitForSelector('body[data-core="ready"]', patience);
            await page.reload();
            await page.waitForSelector('body[data-core="ready"]', patience);
            expectEqual(await spoken(page), english, 'English chosen by hand, after a reload');
            await page.close();
        });
    });

    check(
        'the language before the core has loaded, and when it fails, as with the core',
        async () => {
            const page = await openWindow({ url: inGerman });
            const withCore = await textsOf(page);
            await page.close();
            await withHeldCore(async (url) => {
                const held = await openWindow({ url: `${url}?language=de`, until: 'controls' });
                await held.waitForFunction(() => document.documentElement.lang === 'de', patience);
                expectEqual(
                    await held.evaluate(() => document.body.dataset.core ?? ''),
                    '',
                    'no core yet',
                );
                expectEqual(await textsOf(held), withCore, 'before the core');
                await held.close();
            });
            const failed = await openWindow({
                url: `${fileUrl(copyWithoutCore('without-core'))}?language=de`,
                until: 'failed',
                quiet: true,
            });
            const failure = await failed.evaluate(
                (english) => self.veltraneLanguage.messages[english][0],
                sayings.coreMissing,
            );
            expectEqual((await openBox(failed)).text, failure, 'the failure in the language');
            await closeBox(failed);
            expectEqual(
                (await textsOf(failed)).filter((text) => text !== failure),
                withCore,
                'after the core failed',
            );
            await failed.close();
        },
    );

    check("counts by the language's rule: French says 0 and 1 in the singular", async () => {
        const page = await openWindow({ url: `${pageUrl}?language=fr` });
        const language = await page.evaluate(() => self.veltraneLanguage);
        expectEqual(language.plural_forms, 'nplurals=2; plural=(n > 1);', "French's rule");
        const forms = language.messages['Card: %1$s, %2$s file'];
        for (const [files, form] of [
            [0, 0],
            [1, 0],
            [2, 1],
        ]) {
            const tree = Object.fromEntries(
                Array.from({ length: files }, (_, i) => [`jeu${i}.fxe`, [i]]),
            );
            await dropFolder(page, 'carte', tree);
            await cardLineBecomes(
                page,
                forms[form].replace('%1$s', 'carte').replace('%2$s', String(files)),
            );
        }
        await page.close();
    });

    check('Korean is drawn in Hangul, not in boxes', async () => {
        const page = await openWindow({ url: inKorean });
        // Each Hangul syllable of the labels, and a code point no font has, drawn alone in the
        // labels' font: boxes would all be alike, and alike to the one drawn for the code point.
        const drawn = await page.evaluate(() => {
            const style = getComputedStyle(document.getElementById('Label1'));
            const canvas = document.createElement('canvas');
            canvas.width = 48;
            canvas.height = 48;
            const context = canvas.getContext('2d', { willReadFrequently: true });
            context.font = `${style.fontWeight} 32px ${style.fontFamily}`;
            const draw = (character) => {
                context.clearRect(0, 0, 48, 48);
                context.fillText(character, 4, 36);
                return context.getImageData(0, 0, 48, 48).data.join();
            };
            const texts = [...document.querySelectorAll('.label, legend, .button')].map(
                (e) => e.textContent,
            );
            const syllables = [...new Set(texts.join('').match(/\p{Script=Hangul}/gu))];
            const none = draw('\u0378');
            const glyphs = syllables.map(draw);
            return {
                syllables: syllables.length,
                shapes: new Set(glyphs).size,
                boxes: glyphs.filter((glyph) => glyph === none).length,
            };
        });
        expect(drawn.syllables > 10, `Hangul on the page: ${JSON.stringify(drawn)}`);
        expectEqual(drawn.boxes, 0, 'syllables drawn as the box of a missing glyph');
        expectEqual(drawn.shapes, drawn.syllables, 'syllables drawn alike');
        await page.close();
    });

    check(
        "Hangul in a font the page's style names, Latin text in the font it had",
        async () => {
            const page = await openWindow({ url: inKorean });
            const session = await page.createCDPSession();
            await session.send('DOM.enable');
            await session.send('CSS.enable');
            const { root } = await session.send('DOM.getDocument');
            const fontsOf = async (selector) => {
                const { nodeId } = await session.send('DOM.querySelector', {
                    nodeId: root.nodeId,
                    selector,
                });
                const { fonts } = await session.send('CSS.getPlatformFontsForNode', { nodeId });
                return fonts.map((font) => font.familyName);
            };
            const stack = await page.evaluate(() =>
                getComputedStyle(document.documentElement)
                    .fontFamily.split(',')
                    .map((name) => name.trim().replace(/^["']|["']$/g, '')),
            );
            // The button says boot.ini in Latin letters, the rest in Hangul: its fonts once its
            // words have been laid out.
            let button = [];
            for (let tries = 0; tries < 40 && button.length === 0; ++tries) {
                await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
                button = await fontsOf('#Button1');
            }
            expectEqual(
                button.filter((font) => !stack.includes(font)),
                [],
                `fonts the page does not name, of ${JSON.stringify(stack)}`,
            );
            expect(button.length === 2 && button[0] === stack[0], `the button in ${button}`);
            expectEqual(await fontsOf('#Caption'), [stack[0]], 'the Latin caption');
            await session.detach();
            await page.close();
        },
        { chromiumOnly: true },
    );

    check('Korean lines of the colour warning break between words', async () => {
        const page = await openWindow({ url: inKorean });
        await whiteOnWhite(page);
        await page.waitForFunction(() => !document.getElementById('ContrastWarning').hidden);
        // Where each line starts, by the top of each character.
        const lines = await page.$eval('#ContrastWarning', (box) => {
            const text = box.firstChild;
            const range = document.createRange();
            const starts = [];
            let top = null;
            for (let i = 0; i < text.length; ++i) {
                range.setStart(text, i);
                range.setEnd(text, i + 1);
                const rect = range.getClientRects()[0];
                if (!rect || rect.width === 0) continue;
                if (top !== null && rect.top > top + 1) starts.push(i);
                top = rect.top;
            }
            return starts.map((i) => text.data.slice(Math.max(0, i - 2), i + 2));
        });
        expect(lines.length >= 2, `the warning in several lines: ${lines}`);
        const hangul = /\p{Script=Hangul}/u;
        expectEqual(
            lines.filter((around) => hangul.test(around[1]) && hangul.test(around[2])),
            [],
            'lines broken inside a word',
        );
        await page.close();
    });
});
