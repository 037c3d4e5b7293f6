// SPDX-License-Identifier: MIT
// The edits hold what the file gets: text typed, pasted and composed is fitted to the text rule
// as the core fits it.
import { check, expect, expectEqual, makeBootIni, openWindow, retype, topic } from './harness.mjs';

// Types a text that breaks the rule into the first name.
async function typeFirstName(page) {
    await retype(page, '#Edit1', 'Gpfm \u03a9mega \u00e9');
    expectEqual(await page.$eval('#Edit1', (e) => e.value), 'Gpfm ?mega \u00e9', 'typed');
}

topic('typing and fitting', () => {
    check('the edits hold what the file gets: typed', async () => {
        const page = await openWindow();
        await typeFirstName(page);
        await page.close();
    });

    check(
        'the edits hold what the file gets: pasted',
        async () => {
            const page = await openWindow();
            await typeFirstName(page);
            const paste = (id, text) =>
                page.$eval(
                    id,
                    (edit, text) => {
                        edit.focus();
                        edit.select();
                        const data = new DataTransfer();
                        data.setData('text/plain', text);
                        edit.dispatchEvent(
                            new ClipboardEvent('paste', {
                                clipboardData: data,
                                bubbles: true,
                                cancelable: true,
                            }),
                        );
                        return edit.value;
                    },
                    text,
                );
            expectEqual(await paste('#Edit2', 'AB\nCD'), 'AB', 'pasted lines');
            expectEqual(await paste('#Edit3', 'x\r\ny'), 'x', 'pasted Windows lines');
            expectEqual(
                await paste('#Edit4', 'A\tB\u001b[2J'),
                'AB[2J',
                'pasted control characters',
            );
            expectEqual(
                await paste('#Edit5', 'x\u{1F600}y'),
                'x?y',
                'pasted, outside the basic plane',
            );
            const bytes = await makeBootIni(page);
            const text = Buffer.from(bytes).toString('latin1');
            expect(
                text.startsWith('ze\r\nGpfm ?mega \u00e9\r\nAB\r\nx\r\nAB[2J\r\nx?y\r\n'),
                `saved ${JSON.stringify(text)}`,
            );
            await page.close();
        },
        { skip: "Firefox gives a page's own paste event no clipboard data" },
    );

    check('text being composed is fitted when composed, not before', async () => {
        const page = await openWindow();
        const value = await page.$eval('#Edit1', (edit) => {
            edit.value = '\u03a9';
            edit.dispatchEvent(
                new InputEvent('input', { bubbles: true, isComposing: true, data: '\u03a9' }),
            );
            const during = edit.value;
            edit.dispatchEvent(
                new CompositionEvent('compositionend', { bubbles: true, data: '\u03a9' }),
            );
            return [during, edit.value];
        });
        expectEqual(value, ['\u03a9', '?'], 'during and after composing');
        await page.close();
    });
});
