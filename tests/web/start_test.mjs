// SPDX-License-Identifier: MIT
// The page as it opens: its caption, start values, focus and previews, and its own HTML's
// values, words and radios against the core's.
import {
    askCore,
    bars,
    check,
    copyWithoutCore,
    defaults,
    expectEqual,
    fileUrl,
    openBox,
    openWindow,
    options,
    pixelAt,
    readControls,
    sayings,
    topic,
    valuesOf,
    version,
} from './harness.mjs';

// What the page shows before its core is there: start values, words, radios where the core
// puts them.
const snapshotOfWords = (page) =>
    page.evaluate(() => ({
        title: document.title,
        caption: document.getElementById('Caption').textContent,
        labels: [...document.querySelectorAll('[aria-label]')].map((e) => [
            e.id || e.value,
            e.getAttribute('aria-label'),
        ]),
        descriptions: [...document.querySelectorAll('[aria-description], [aria-valuetext]')].map(
            (e) => [
                e.id,
                e.getAttribute('aria-description') || e.getAttribute('aria-valuetext'),
                e.title,
            ],
        ),
        captions: [...document.querySelectorAll('.choice')].map((c) => c.textContent),
        commands: [...document.querySelectorAll('#FormMenu button, #ForgetCard')].map(
            (c) => c.textContent,
        ),
        max: [...document.querySelectorAll('.scrollbar')].map((b) => b.max),
    }));

topic('start values and layout', () => {
    check('start values and caption', async () => {
        const page = await openWindow();
        expectEqual(await page.title(), `Veltrane v${version}`, 'title');
        expectEqual(await readControls(page), valuesOf(defaults), 'controls');
        expectEqual(await page.evaluate(() => document.activeElement.id), 'Edit1', 'focus');
        expectEqual(await pixelAt(page, '#Shape1', 16, 16), [0, 0, 0], 'text colour preview');
        // No handler ran at start: the shape's own white, not the 248 of 31, 31, 31.
        expectEqual(await pixelAt(page, '#Shape2', 16, 16), [255, 255, 255], 'background preview');
        if (options.screenshot) {
            await page.focus('#Edit1');
            const main = await (await page.$('.window')).boundingBox();
            await page.screenshot({ path: options.screenshot, clip: main });
        }
        await page.close();
    });

    // With the core missing the page says so, and its controls still hold its own values.
    check("the page's own start values, words and radios are the core's", async () => {
        const alone = await openWindow({
            url: fileUrl(copyWithoutCore('missing')),
            until: 'failed',
            quiet: true,
        });
        const own = { controls: await readControls(alone), words: await snapshotOfWords(alone) };
        const box = await openBox(alone);
        expectEqual([box.id, box.text], ['ErrorBox', sayings.coreMissing], 'the box');
        await alone.close();

        const page = await openWindow();
        expectEqual(own.words, await snapshotOfWords(page), 'words');
        const core = await page.evaluate(() => {
            const arrange = (group, count) =>
                veltranePage.core.json('vt_arrange', {
                    count,
                    columns: 1,
                    width: group.offsetWidth,
                    height: group.offsetHeight,
                    text_height: 13,
                });
            const placed = (group) =>
                [...group.querySelectorAll('.choice')].map((c) => ({
                    left: c.offsetLeft,
                    top: c.offsetTop,
                    width: c.offsetWidth,
                    height: c.offsetHeight,
                }));
            const groups = ['RadioGroup1', 'RadioGroup2'].map((id) => document.getElementById(id));
            return {
                arranged: groups.map((g) => arrange(g, g.querySelectorAll('.choice').length)),
                placed: groups.map(placed),
            };
        });
        expectEqual(core.placed, core.arranged, 'radios');
        const d = await askCore(page, 'vt_defaults');
        expectEqual(
            own.controls,
            {
                boot: d.boot_default.value,
                selection: d.selection_default.value,
                names: d.entries.slice(0, 4).map((e) => e.name),
                paths: d.entries.slice(0, 4).map((e) => e.path),
                text: [d.text_color.red, d.text_color.green, d.text_color.blue],
                background: [
                    d.background_color.red,
                    d.background_color.green,
                    d.background_color.blue,
                ],
            },
            'start values',
        );
        const constants = await askCore(page, 'vt_constants');
        expectEqual(
            own.words.max,
            bars.map(() => String(constants.channel_max)),
            'bar maximum',
        );
        await page.close();
    });
});
