// SPDX-License-Identifier: MIT
// The page without its core or its script: without JavaScript, without WebAssembly, its module
// missing or damaged, or late; it says why, keeps its values and stays off as one.
import {
    check,
    closeBox,
    copyWithoutCore,
    damagedCopy,
    defaults,
    expectEqual,
    fileUrl,
    openBox,
    openWindow,
    pageDir,
    pageUrl,
    patience,
    pixelAt,
    readControls,
    rectOf,
    sayings,
    serve,
    browser,
    topic,
    valuesOf,
    withHeldCore,
} from './harness.mjs';

// Whether every control is off, what the page's line says, and what the bars and previews show.
const failedState = (page) =>
    page.evaluate(() => ({
        off: [...document.querySelectorAll('#Form1 input, #Form1 button, #MenuButton')].every((e) =>
            e.matches(':disabled'),
        ),
        line: document.getElementById('Failure').hidden
            ? ''
            : document.getElementById('Failure').textContent,
        bars: [...document.querySelectorAll('.scrollbar')].map((b) => Number(b.value)),
    }));

// The page from disk with JavaScript turned off.
async function openWithoutScript() {
    const page = await (await browser()).newPage();
    await page.setJavaScriptEnabled(false);
    await page.goto(pageUrl);
    return page;
}

topic('failures of the core', () => {
    check(
        'without JavaScript: the start values, and a line that says why nothing works',
        async () => {
            const page = await openWithoutScript();
            expectEqual(await readControls(page), valuesOf(defaults), 'the values');
            const line = await page.$eval('.noscript', (p) => [
                p.textContent,
                p.getBoundingClientRect().height > 0,
            ]);
            expectEqual(line, [sayings.noScript, true], 'the line');
            await page.close();
        },
        { chromiumOnly: true },
    );

    check(
        'without JavaScript the controls are off by the page itself, and its line says so',
        async () => {
            const page = await openWithoutScript();
            expectEqual(
                await failedState(page),
                { off: true, line: '', bars: [0, 0, 0, 31, 31, 31] },
                'the controls',
            );
            expectEqual(
                await page.$eval('.noscript', (p) => p.textContent),
                sayings.noScript,
                'the line',
            );
            await page.close();
        },
        { chromiumOnly: true },
    );

    check(
        'without WebAssembly, or with a broken module, the page says so and keeps its values',
        async () => {
            const broken = damagedCopy('broken');
            for (const [what, options, text] of [
                [
                    'no WebAssembly',
                    {
                        before: () => {
                            delete window.WebAssembly;
                        },
                    },
                    sayings.noWebAssembly,
                ],
                ['a broken module', { url: fileUrl(broken) }, sayings.coreMissing],
            ]) {
                const page = await openWindow({ ...options, until: 'failed', quiet: true });
                const box = await openBox(page);
                expectEqual(
                    [box.id, box.caption, box.text],
                    ['ErrorBox', 'Veltrane', text],
                    `${what}: the box`,
                );
                await closeBox(page);
                expectEqual(await readControls(page), valuesOf(defaults), `${what}: the values`);
                // Make boot.ini is off, and the page says why; Ctrl+O says it again rather than
                // nothing.
                expectEqual(
                    await page.evaluate(() => [
                        document.getElementById('Button1').matches(':disabled'),
                        document.getElementById('Failure').textContent,
                    ]),
                    [true, text],
                    `${what}: Make boot.ini`,
                );
                await page.keyboard.down('Control');
                await page.keyboard.press('o');
                await page.keyboard.up('Control');
                expectEqual((await openBox(page)).text, text, `${what}: Ctrl+O`);
                await closeBox(page);
                await page.close();
            }
        },
    );

    check('without its core the page is off as one, says why in a line, and stays so', async () => {
        const damaged = damagedCopy('damaged');
        const gone = copyWithoutCore('gone');
        for (const [what, opening, text] of [
            ['no WebAssembly', { before: () => delete window.WebAssembly }, sayings.noWebAssembly],
            ['a damaged module', { url: fileUrl(damaged) }, sayings.coreMissing],
            ['no module', { url: fileUrl(gone) }, sayings.coreMissing],
        ]) {
            const page = await openWindow({ ...opening, until: 'failed', quiet: true });
            const box = await openBox(page);
            expectEqual([box.id, box.text], ['ErrorBox', text], `${what}: the box`);
            await closeBox(page);
            expectEqual(
                await failedState(page),
                { off: true, line: text, bars: [0, 0, 0, 31, 31, 31] },
                `${what}: after the box`,
            );
            // A bar dragged and a key pressed move nothing; the shortcut still says why.
            const bar = await rectOf(page, '#ScrollBar1');
            await page.mouse.click(bar.x + bar.width - 4, bar.y + bar.height / 2);
            await page.keyboard.press('End');
            expectEqual((await failedState(page)).bars, [0, 0, 0, 31, 31, 31], `${what}: bars`);
            await page.keyboard.down('Control');
            await page.keyboard.press('o');
            await page.keyboard.up('Control');
            expectEqual((await openBox(page)).text, text, `${what}: Ctrl+O`);
            await closeBox(page);
            await page.close();
        }

        // The core fails while the page says it is still starting: the line at once, the box
        // once that notice is closed.
        let release;
        const held = new Promise((resolve) => {
            release = resolve;
        });
        const served = await serve(pageDir, {
            answer: (name) =>
                name === 'veltrane-core.js' ? held.then(() => 'this is no module(') : null,
        });
        try {
            const page = await openWindow({ url: served.url, until: 'controls', quiet: true });
            await page.click('#Button1');
            expectEqual((await openBox(page)).text, sayings.starting, 'the notice');
            release();
            await page.waitForSelector('#Failure:not([hidden])', patience);
            await page.keyboard.press('Enter');
            await page.waitForSelector('#ErrorBox[open]', patience);
            const box = await openBox(page);
            expectEqual(
                [box.id, box.text],
                ['ErrorBox', sayings.coreMissing],
                'the failure after the notice',
            );
            await closeBox(page);
            expectEqual((await failedState(page)).off, true, 'off');
            await page.close();
        } finally {
            release();
            await served.close();
        }
    });

    check(
        'ready before the core: values shown and usable, actions wait for it and say so',
        async () => {
            await withHeldCore(async (url, release) => {
                const page = await openWindow({ url, until: 'controls' });
                expectEqual(await readControls(page), valuesOf(defaults), 'start values');
                await page.focus('#ScrollBar1');
                await page.keyboard.press('End');
                await page.focus('#Edit2');
                await page.keyboard.press('End');
                await page.keyboard.type('\u03a9');
                await page.click('#Button1');
                const box = await openBox(page);
                expectEqual([box.id, box.text], ['NoticeBox', sayings.starting], 'too early');
                await closeBox(page);
                release();
                await page.waitForSelector('body[data-core="ready"]', patience);
                // What was done meanwhile is taken up: the text fitted, the moved bar's preview
                // painted.
                expectEqual(await page.$eval('#Edit2', (e) => e.value), 'PC-Link?', 'fitted');
                expectEqual(await pixelAt(page, '#Shape1', 16, 16), [248, 0, 0], 'text preview');
                expectEqual(
                    await pixelAt(page, '#Shape2', 16, 16),
                    [255, 255, 255],
                    'background preview untouched',
                );
                await page.close();
            });
        },
    );
});
