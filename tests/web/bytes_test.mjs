// SPDX-License-Identifier: MIT
// The core's bytes for every layout case, through the page's controls and through its
// WebAssembly.
import {
    cases,
    check,
    expectEqual,
    makeBootIni,
    makeWithCore,
    openWindow,
    setControls,
    topic,
} from './harness.mjs';

topic("the core's bytes", () => {
    check("every layout case through the controls gives the core's bytes", async () => {
        const page = await openWindow();
        for (const c of cases.filter((row) => row.typeable)) {
            await setControls(page, c);
            expectEqual(await makeBootIni(page), c.bytes, c.name);
        }
        expectEqual(
            await page.evaluate(() => window.pickerOptions.suggestedName),
            'boot.ini',
            'suggested name',
        );
        await page.close();
    });

    check("every layout case through the page's WebAssembly gives the core's bytes", async () => {
        const page = await openWindow();
        for (const c of cases)
            expectEqual(await makeWithCore(page, c.configuration), c.bytes, c.name);
        await page.close();
    });
});
