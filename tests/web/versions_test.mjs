// SPDX-License-Identifier: MIT
// Earlier versions in the page: each file made is kept in the browser's storage, "Earlier
// versions…" lists those before the newest with the window's words, Open brings one back, and
// making it again keeps the other in turn. Storage that refuses never stops a save.
import {
    askCore,
    check,
    command,
    defaults,
    expect,
    expectEqual,
    makeBootIni,
    openWindow,
    readControls,
    topic,
    wordsOf,
} from './harness.mjs';

// A page whose browser storage starts empty.
async function freshWindow() {
    const page = await openWindow();
    await page.evaluate(
        () =>
            new Promise((resolve) => {
                const request = indexedDB.deleteDatabase('veltrane');
                request.onsuccess = request.onerror = request.onblocked = resolve;
            }),
    );
    return page;
}

async function rename(page, edit, name) {
    await page.evaluate(
        (edit, name) => {
            const e = document.getElementById(edit);
            e.value = name;
            e.dispatchEvent(new Event('input', { bubbles: true }));
        },
        edit,
        name,
    );
}

// Opens the list from the menu and says what it shows: its title, each version's line, what
// has the focus.
async function listed(page) {
    await command(page, 'VersionsCommand');
    await page.waitForSelector('#VersionsBox[open]');
    return page.evaluate(() => ({
        title: document.getElementById('VersionsTitle').textContent,
        options: [...document.getElementById('VersionList').options].map((o) => o.text),
        details: document.getElementById('VersionDetails').textContent,
        focused: document.activeElement.id,
        listName: document.getElementById('VersionList').getAttribute('aria-label'),
    }));
}

topic('earlier versions', () => {
    check('save A, save B over it, list, restore A, list again', async () => {
        const page = await freshWindow();
        const words = await wordsOf(page);
        await rename(page, 'Edit2', 'PC-Link');
        const a = await makeBootIni(page);
        await rename(page, 'Edit2', 'Snes');
        const b = await makeBootIni(page);
        const seen = await listed(page);
        const valuesOf = (bytes) =>
            page.evaluate(
                (bytes) => veltranePage.core.read(new Uint8Array(bytes), 'boot.ini').configuration,
                bytes,
            );
        const said = await askCore(page, 'vt_versions', {
            file: 'boot.ini',
            now: await valuesOf(b),
            then: await valuesOf(a),
        });
        expectEqual(seen.title, said.title, 'the title');
        expectEqual(seen.listName, said.title, "the list's name");
        expectEqual(seen.options.length, 1, 'versions listed');
        expect(seen.options[0].startsWith('1 · '), `the version's number: ${seen.options[0]}`);
        expect(seen.options[0].endsWith(said.line), `its line: ${seen.options[0]}`);
        expect(said.line.includes('PC-Link \u2192 Snes'), `what changed: ${said.line}`);
        expectEqual(seen.details, said.line, 'the line in whole');
        expectEqual(seen.focused, 'VersionList', 'the focus');
        expectEqual(
            await page.$eval('#VersionsCommand', (c) => c.textContent),
            words.versions,
            "the command's words",
        );
        // Enter takes it: the controls hold A, nothing written yet.
        await page.keyboard.press('Enter');
        await page.waitForSelector('#VersionsBox:not([open])');
        await page.waitForFunction(() => document.getElementById('Edit2').value === 'PC-Link');
        expectEqual((await readControls(page)).names[1], 'PC-Link', 'the name brought back');
        expectEqual(await makeBootIni(page), a, 'A made again, byte for byte');
        const again = await listed(page);
        expectEqual(again.options.length, 2, 'versions listed after the restore');
        expect(again.options[0].startsWith('2 · '), `B first: ${again.options[0]}`);
        expect(again.options[0].includes('Snes \u2192 PC-Link'), `B's line: ${again.options[0]}`);
        await page.keyboard.press('Escape');
        await page.waitForSelector('#VersionsBox:not([open])');
        expectEqual((await readControls(page)).names[1], 'PC-Link', 'nothing taken on Escape');
        await page.close();
    });

    check('only the newest of each name and twenty before it are kept', async () => {
        const page = await freshWindow();
        for (let i = 0; i < 23; ++i) {
            await rename(page, 'Edit1', `v${i}`);
            await makeBootIni(page);
        }
        const seen = await listed(page);
        expectEqual(seen.options.length, 20, 'versions listed');
        await page.keyboard.press('Escape');
        await page.close();
    });

    check(
        'with nothing kept the list says so, and storage refused never stops a save',
        async () => {
            const page = await openWindow({
                before: () => {
                    // A browser that keeps nothing for the page: its storage throws.
                    Object.defineProperty(window, 'indexedDB', {
                        get: () => {
                            throw new DOMException('refused', 'SecurityError');
                        },
                    });
                },
            });
            const saved = await makeBootIni(page);
            expectEqual(saved, defaults.bytes, 'the save');
            const said = await askCore(page, 'vt_version_not_kept', {
                name: 'SecurityError',
                file: 'boot.ini',
            });
            expectEqual(
                await page.$eval('#Note', (n) => n.textContent),
                said.message,
                'what the page says of it',
            );
            const seen = await listed(page);
            const none = await askCore(page, 'vt_versions', {
                file: 'boot.ini',
                now: defaults.configuration,
                then: null,
            });
            expectEqual([seen.title, seen.options.length], [none.none, 0], 'an empty list');
            expectEqual(seen.focused, 'CloseVersions', 'the focus on Close');
            await page.keyboard.press('Enter');
            await page.waitForSelector('#VersionsBox:not([open])');
            await page.close();
        },
    );
});
