// SPDX-License-Identifier: MIT
// Every screen: nothing lies beyond the screen's width, a box is centred on what is seen and
// shows its OK, a finger can work the controls; on phones text of 16 pixels, and bars that let
// the page scroll.
import { join } from 'node:path';
import {
    check,
    closeBox,
    dropFiles,
    expect,
    expectEqual,
    openBox,
    openWindow,
    options,
    patience,
    readControls,
    rectOf,
    topic,
    valueOf,
} from './harness.mjs';

const screens = [
    {
        name: '360 px phone',
        viewport: { width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    },
    {
        name: '768 px tablet',
        viewport: { width: 768, height: 1024, isMobile: true, hasTouch: true },
    },
    { name: '1280 px desktop', viewport: { width: 1280, height: 800 } },
    { name: '1280 px at 200 %', viewport: { width: 640, height: 400, deviceScaleFactor: 2 } },
];

const phone = screens[0].viewport;

topic('screens and phones', () => {
    check("every screen: controls and the box's OK within the screen", async () => {
        for (const screen of screens) {
            const page = await openWindow({ viewport: screen.viewport });
            // The layout is no wider than what is seen, and nothing in it reaches beyond that.
            const seen = await page.evaluate(() => ({
                visible: window.visualViewport.width,
                layout: document.documentElement.clientWidth,
                content: document.documentElement.scrollWidth,
            }));
            expect(
                seen.content <= seen.layout && seen.layout <= seen.visible + 0.5,
                `${screen.name}: ${JSON.stringify(seen)}`,
            );
            const outside = await page.evaluate(() =>
                [...document.querySelectorAll('.client > :not([hidden]), .choice input')]
                    .map((e) => [e.id || e.getAttribute('aria-label'), e.getBoundingClientRect()])
                    .filter(
                        ([, r]) =>
                            r.left < 0 || r.right > document.documentElement.clientWidth + 0.5,
                    )
                    .map(([id]) => id),
            );
            expectEqual(outside, [], `${screen.name}: controls beyond the screen`);
            if (options.shots)
                await page.screenshot({
                    path: join(options.shots, `${screen.name.replace(/\W+/g, '-')}.png`),
                    fullPage: true,
                });

            // A box with a long message, about a file with a long name.
            await dropFiles(page, [
                [`${'a-card-with-a-very-long-name-'.repeat(3)}boot.ini`, [122, 122, 13, 10]],
            ]);
            await openBox(page);
            const box = await page.evaluate(() => {
                const r = (e) => e.getBoundingClientRect();
                const dialog = r(document.querySelector('dialog[open]'));
                const ok = r(document.querySelector('dialog[open] .box-ok'));
                const v = window.visualViewport;
                return {
                    ok: ok.left >= 0 && ok.top >= 0 && ok.right <= v.width && ok.bottom <= v.height,
                    centred: Math.abs(dialog.left + dialog.width / 2 - v.width / 2) < 2,
                };
            });
            if (options.shots)
                await page.screenshot({
                    path: join(options.shots, `${screen.name.replace(/\W+/g, '-')}-box.png`),
                });
            expectEqual(box, { ok: true, centred: true }, `${screen.name}: the box`);
            await closeBox(page);
            await page.close();
        }
    });

    check(
        'every touch screen: a finger sets a radio and drags a bar',
        async () => {
            for (const screen of screens.filter((s) => s.viewport.hasTouch)) {
                const page = await openWindow({ viewport: screen.viewport });
                const radio = await (
                    await page.$('input[name="BootDefault"][value="3"]')
                ).boundingBox();
                await page.touchscreen.tap(radio.x + radio.width / 2, radio.y + radio.height / 2);
                expectEqual((await readControls(page)).boot, 3, `${screen.name}: a radio tapped`);
                const bar = await (await page.$('#ScrollBar2')).boundingBox();
                const y = bar.y + bar.height / 2;
                await page.touchscreen.touchStart(bar.x + 6, y);
                await page.touchscreen.touchMove(bar.x + bar.width / 3, y);
                await page.touchscreen.touchMove(bar.x + bar.width * 0.6, y);
                await page.touchscreen.touchEnd();
                const green = (await readControls(page)).text[1];
                expect(green > 12 && green < 24, `${screen.name}: a bar dragged to ${green}`);
                await page.close();
            }
        },
        { chromiumOnly: true },
    );

    check('phones: text of 16 pixels within the screen', async () => {
        for (const width of [360, 390]) {
            const page = await openWindow({ viewport: { ...phone, width, height: 560 } });
            const seen = await page.evaluate(() => {
                const small = [...document.body.querySelectorAll('*')]
                    .filter((e) => e.checkVisibility() && e.tagName !== 'OPTION')
                    .filter(
                        (e) =>
                            e.matches('.edit, button') ||
                            [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim()),
                    )
                    .filter((e) => parseFloat(getComputedStyle(e).fontSize) < 16)
                    .map((e) => e.id || e.className || e.tagName);
                return {
                    small,
                    sideways:
                        document.documentElement.scrollWidth > window.visualViewport.width + 0.5,
                };
            });
            expectEqual(seen, { small: [], sideways: false }, `${width} px`);
            await page.close();
        }
    });

    check(
        'phones: a swipe that starts on a bar scrolls the page; a tap sets the bar',
        async () => {
            for (const width of [360, 390]) {
                const page = await openWindow({ viewport: { ...phone, width, height: 560 } });
                // A swipe up and down that starts on a bar scrolls the page and leaves the bar.
                await page.evaluate(() =>
                    window.scrollTo(0, document.documentElement.scrollHeight),
                );
                const before = await page.evaluate(() => window.scrollY);
                const bar = await rectOf(page, '#ScrollBar2');
                const x = bar.x + bar.width / 2;
                const y = bar.y + bar.height / 2;
                await page.touchscreen.touchStart(x, y);
                for (let step = 1; step <= 8; ++step)
                    await page.touchscreen.touchMove(x, y + 20 * step);
                await page.touchscreen.touchEnd();
                await page.waitForFunction((b) => window.scrollY < b, patience, before);
                expectEqual(
                    await valueOf(page, '#ScrollBar2'),
                    '0',
                    `${width} px: the bar after a swipe`,
                );
                // A tap still sets it, once the page has come to rest: Chromium takes a tap
                // on a page still scrolling as the finger that stops it.
                await page.waitForFunction(
                    () =>
                        new Promise((resolve) => {
                            const y = window.scrollY;
                            setTimeout(() => resolve(window.scrollY === y), 100);
                        }),
                    patience,
                );
                const after = await rectOf(page, '#ScrollBar2');
                await page.touchscreen.tap(after.x + after.width / 2, after.y + after.height / 2);
                expect(
                    (await valueOf(page, '#ScrollBar2')) !== '0',
                    `${width} px: a tap on the bar`,
                );
                await page.close();
            }
        },
        { chromiumOnly: true },
    );
});
