// SPDX-License-Identifier: MIT
// The page without its core or its script: without JavaScript, without WebAssembly, its module
// missing or damaged, or late; it says why, keeps its values and stays off as one.
import { after } from 'node:test';
import {
    check,
    closeBox,
    copyWithoutCore,
    damagedCopy,
    defaults,
    expect,
    expectEqual,
    fileUrl,
    firefox,
    inFirefoxWith,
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

// The page from disk with JavaScript turned off: through Chromium's protocol, or in a Firefox
// started with it off.
async function withoutScript(body) {
    if (firefox) {
        await inFirefoxWith({ 'javascript.enabled': false }, 'no-script', async (own) => {
            const page = await own.newPage();
            await page.goto(pageUrl);
            await body(page);
        });
        return;
    }
    const page = await (await browser()).newPage();
    await page.setJavaScriptEnabled(false);
    await page.goto(pageUrl);
    await body(page);
    await page.close();
}

topic('failures of the core', () => {
    check('without JavaScript: the start values, and a line that says why nothing works', () =>
        withoutScript(async (page) => {
            expectEqual(await readControls(page), valuesOf(defaults), 'the values');
            const line = await page.$eval('.noscript', (p) => [
                p.textContent,
                p.getBoundingClientRect().height > 0,
            ]);
            expectEqual(line, [sayings.noScript, true], 'the line');
        }),
    );

    check('without JavaScript the controls are off by the page itself, and its line says so', () =>
        withoutScript(async (page) => {
            expectEqual(
                await failedState(page),
                { off: true, line: '', bars: [0, 0, 0, 31, 31, 31] },
                'the controls',
            );
            expectEqual(
                await page.$eval('#Language', (choice) => choice.matches(':disabled')),
                true,
                'the language chooser',
            );
            // Off, a bar looks off: its trough and its thumb lose their own colours.
            const on = await openWindow();
            for (const [what, x] of [
                ['thumb', 8],
                ['trough', 60],
            ])
                expect(
                    (await pixelAt(page, '#ScrollBar1', x, 8)).join() !==
                        (await pixelAt(on, '#ScrollBar1', x, 8)).join(),
                    `the bar's ${what} looks the same off as on`,
                );
            await on.close();
            expectEqual(
                await page.$eval('.noscript', (p) => p.textContent),
                sayings.noScript,
                'the line',
            );
        }),
    );

    check('without its core the page is off as one, says why in a line, and stays so', async () => {
        const damaged = damagedCopy('damaged');
        const gone = copyWithoutCore('gone');
        // A host's own policy, as a server may send it, which allows no WebAssembly; a browser
        // whose WebAssembly refuses every module.
        const strict = await serve(pageDir, {
            headers: () => ({ 'Content-Security-Policy': "script-src 'self'" }),
        });
        after(() => strict.close());
        const refusing = () => {
            for (const name of ['Module', 'compile', 'instantiate', 'instantiateStreaming'])
                WebAssembly[name] = function () {
                    throw new WebAssembly.CompileError('WebAssembly is off here');
                };
        };
        for (const [what, opening, text] of [
            ['no WebAssembly', { before: () => delete window.WebAssembly }, sayings.noWebAssembly],
            ['a damaged module', { url: fileUrl(damaged) }, sayings.coreMissing],
            ['no module', { url: fileUrl(gone) }, sayings.coreMissing],
            ['WebAssembly forbidden', { url: strict.url }, sayings.webAssemblyForbidden],
            ['WebAssembly refused', { before: refusing }, sayings.webAssemblyRefused],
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
