// SPDX-License-Identifier: MIT
// The colours: the contrast warning under the bars, shown below 3:1 only, in the core's words.
import {
    check,
    configurationOf,
    defaults,
    expect,
    expectEqual,
    openWindow,
    setControls,
    topic,
    warningsOf,
} from './harness.mjs';

topic('colours and previews', () => {
    check('the contrast warning shows below 3:1 only', async () => {
        const page = await openWindow();
        expect(await page.$eval('#ContrastWarning', (e) => e.hidden), 'hidden at start');
        const close = { text: [16, 16, 16], background: [17, 17, 17] };
        await setControls(page, { ...defaults, ...close });
        const warning = await page.$eval('#ContrastWarning', (e) =>
            e.hidden ? '' : e.textContent,
        );
        // The core's one warning for these colours, with its facts, in its words.
        const [said, ...more] = await warningsOf(page, configurationOf(defaults, close));
        expectEqual(
            [said.kind, said.facts, more.length],
            ['unreadable_colors', { ratio: 1.11, minimum: 3 }, 0],
            "the core's warnings",
        );
        expectEqual(warning, said.message, 'the warning');
        await setControls(page, defaults);
        expect(await page.$eval('#ContrastWarning', (e) => e.hidden), 'hidden again');
        await page.close();
    });
});
