// SPDX-License-Identifier: MIT
// The card: a folder dropped, dragged from a file manager or chosen is the card; its boot.ini
// opens, at its top or in its gp32 folder; the files it lacks are marked as the core says, and
// completion offers what it holds.
import {
    accessibilityNodes,
    cardLineBecomes,
    cardLineFor,
    cardLineOf,
    cardsOnDisk,
    check,
    chooseFolder,
    closeBox,
    command,
    defaults,
    dragFolder,
    dropFolder,
    edit1Becomes,
    expect,
    expectEqual,
    fileUrl,
    makeBootIni,
    marksOf,
    missingOnCard,
    noFolderPicker,
    oddCase,
    openBox,
    openWindow,
    pageDir,
    patience,
    rectOf,
    retype,
    serve,
    setControls,
    topic,
    treeOf,
    valueOf,
    wordsOf,
} from './harness.mjs';

// A copy of a card: the boot.ini at its top in capitals, two of the four programs, a folder
// of games and one that cannot be read.
const cardTree = {
    'BOOT.INI': defaults.bytes,
    GPMM: { 'GPFM.FXE': [1], 'pclink.fxe': [2], Comi: {} },
    Games: { 'Tetris.fxe': [3] },
    Broken: null,
    // A name every plain object of the page's script has, too.
    constructor: { 'x.fxe': [4] },
};

// The marks the core gives the start values' paths on a card named `root` that lacks the files
// of the entries `lacking` (1 to 4).
async function marksFor(page, root, lacking) {
    const said = await missingOnCard(page, root, defaults.paths);
    return said.map((sentence, i) => (lacking.includes(i + 1) ? sentence : ''));
}

// Drops the card's copy and waits for its boot.ini and its marks.
async function dropCard(page) {
    await dropFolder(page, 'card', cardTree);
    await page.waitForFunction(
        () => document.getElementById('Edit1').value === 'GPFM 1.5b',
        patience,
    );
    await page.waitForFunction(() => !document.getElementById('PathMark3').hidden, patience);
}

topic('the card', () => {
    check(
        'a folder dropped is the card: its boot.ini opens, files it lacks are marked',
        async () => {
            const page = await openWindow();
            const before = await rectOf(page, '#Edit7');
            expectEqual(await marksOf(page), ['', '', '', ''], 'no card, no marks');
            await setControls(page, {
                ...oddCase,
                paths: ['gp:\\broken\\x.fxe', 'c:\\pclink.fxe', '', ''],
            });
            await dropCard(page);
            expectEqual(
                await marksOf(page),
                await marksFor(page, 'card', [3, 4]),
                "marks of the card's boot.ini",
            );
            // Inside the edit, at its end; nothing moved.
            expectEqual(await rectOf(page, '#Edit7'), before, 'the edit stays where it was');
            const { x, y, width: w, height: h } = before;
            const mark = await rectOf(page, '#PathMark3');
            expect(
                mark.x > x + w / 2 &&
                    mark.x + mark.width <= x + w &&
                    mark.y >= y &&
                    mark.y + mark.height <= y + h,
                `mark at ${JSON.stringify(mark)}`,
            );

            // The marks follow the text as it is typed, in any case; paths that are no card paths,
            // and empty ones, are not checked.
            await retype(page, '#Edit8', 'GP:\\Games\\TETRIS.FXE');
            await retype(page, '#Edit5', 'gp:\\broken\\x.fxe');
            await retype(page, '#Edit6', 'gp:\\nowhere.fxe');
            await page.waitForFunction(
                () =>
                    !document.getElementById('PathMark2').hidden &&
                    document.getElementById('PathMark4').hidden,
                patience,
            );
            await retype(page, '#Edit7', 'gp:\\constructor\\gone.fxe');
            await page.waitForFunction(
                () => document.getElementById('PathMark3').title.includes('constructor'),
                patience,
            );
            await retype(page, '#Edit7', '');
            await page.waitForFunction(() => document.getElementById('PathMark3').hidden, patience);
            const [, nowhere] = await missingOnCard(page, 'card', ['', 'gp:\\nowhere.fxe', '', '']);
            expectEqual(await marksOf(page), ['', nowhere, '', ''], 'marks after typing');
            // Each folder was listed once, however often it was asked about.
            expectEqual(
                Object.entries(await page.evaluate(() => ({ ...window.listed }))).sort(),
                [
                    ['', 1],
                    ['GPMM', 1],
                    ['GPMM/Comi', 1],
                    ['Games', 1],
                    ['constructor', 1],
                ],
                'listings',
            );
            // A mark never stops a save.
            const bytes = Buffer.from(await makeBootIni(page)).toString('latin1');
            expect(bytes.includes('gp:\\nowhere.fxe'), 'saved');
            await page.close();
        },
    );

    check(
        "screen readers hear a file the card lacks as its path edit's description",
        async () => {
            const page = await openWindow();
            await dropCard(page);
            const [, , comi] = await missingOnCard(page, 'card', defaults.paths);
            const { edits } = await wordsOf(page);
            expectEqual(
                (await accessibilityNodes(page)).find((n) => n.name === edits[6]).description,
                comi,
                'description',
            );
            await page.close();
        },
        { chromiumOnly: true },
    );

    check("completion offers the card's folders and files as it spells them", async () => {
        const page = await openWindow();
        await page.focus('#Edit5');
        await page.keyboard.type('x');
        expectEqual(await page.$eval('#PathList', (l) => l.hidden), true, 'no card, no list');
        await dropFolder(page, 'card', cardTree);
        // The card is in use once its line names it: its boot.ini opened, its folders listed.
        await page.waitForSelector('#CardLine:not([hidden])', patience);
        await retype(page, '#Edit5', 'gp:\\g');
        const options = () =>
            page.$$eval('#PathList [role="option"]', (o) => o.map((e) => e.textContent));
        await page.waitForFunction(() => !document.getElementById('PathList').hidden, patience);
        expectEqual(await options(), ['gp:\\Games\\', 'gp:\\GPMM\\'], 'proposals');
        const state = () =>
            page.$eval('#Edit5', (e) => [
                e.getAttribute('role'),
                e.getAttribute('aria-expanded'),
                e.getAttribute('aria-activedescendant'),
                document.getElementById(e.getAttribute('aria-controls')).getAttribute('role'),
            ]);
        expectEqual(
            await state(),
            ['combobox', 'true', null, 'listbox'],
            'a combobox with its list',
        );
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('ArrowDown');
        expectEqual((await state())[2], 'PathOption1', 'the second proposal highlighted');
        await page.keyboard.press('Enter');
        // A folder taken is typed on into: what it holds is offered, once listed.
        await page.waitForFunction(
            () => document.querySelectorAll('#PathList [role="option"]').length === 3,
            patience,
        );
        expectEqual(await page.$eval('#Edit5', (e) => e.value), 'gp:\\GPMM\\', 'taken');
        expectEqual(
            await options(),
            ['gp:\\GPMM\\Comi\\', 'gp:\\GPMM\\GPFM.FXE', 'gp:\\GPMM\\pclink.fxe'],
            'what the folder holds',
        );
        await page.keyboard.press('Escape');
        expectEqual(await state(), ['combobox', 'false', null, 'listbox'], 'dismissed');
        expectEqual(await page.$eval('#PathList', (l) => l.hidden), true, 'the list is gone');
        await page.keyboard.type('p');
        await page.waitForFunction(
            () => document.querySelectorAll('#PathList [role="option"]').length === 1,
            patience,
        );
        await page.click('#PathOption0');
        expectEqual(await page.$eval('#Edit5', (e) => e.value), 'gp:\\GPMM\\pclink.fxe', 'clicked');
        expectEqual(
            await page.evaluate(() => document.activeElement.id),
            'Edit5',
            'focus stays in the edit',
        );
        await page.close();
    });

    check(
        'a real folder dropped from a file manager is the card, from disk and served',
        async () => {
            const { cardDir } = await cardsOnDisk();
            const served = await serve(pageDir);
            try {
                for (const url of [fileUrl(pageDir), served.url]) {
                    const page = await openWindow({ url });
                    await dragFolder(page, cardDir);
                    await edit1Becomes(page, 'From gp32');
                    await cardLineBecomes(page, await cardLineFor(page, 'card', 4));
                    expectEqual(
                        await marksOf(page),
                        await marksFor(page, 'card', [3, 4]),
                        `marks, ${url}`,
                    );
                    await page.close();
                }
            } finally {
                await served.close();
            }
            // A browser that gives the page neither the folder's entries nor its handle: the
            // page says so, and where to choose the card instead.
            const page = await openWindow({
                before: () => {
                    delete DataTransferItem.prototype.getAsFileSystemHandle;
                },
            });
            await dragFolder(page, cardDir);
            const box = await openBox(page);
            expectEqual(
                [box.id, box.text],
                ['NoticeBox', (await wordsOf(page)).not_readable],
                'the box',
            );
            await closeBox(page);
            expectEqual(await valueOf(page, '#Edit1'), 'GPFM 1.5b', 'nothing opened');
            expectEqual(await cardLineOf(page), '', 'no card');
            await page.close();
        },
        { chromiumOnly: true },
    );

    check(
        "a card's layout: its boot.ini at the top or in gp32, and its gp32 folder alone",
        async () => {
            const { cardDir, copyDir, gp32Dir } = await cardsOnDisk();
            // The card chosen from the menu (the file input's picker), or its entries dropped.
            let page = await openWindow({ before: noFolderPicker });
            await chooseFolder(page, cardDir);
            await edit1Becomes(page, 'From gp32');
            await cardLineBecomes(page, await cardLineFor(page, 'card', 4));
            expectEqual(
                await marksOf(page),
                await marksFor(page, 'card', [3, 4]),
                'marks of the card in gp32',
            );
            // Forgotten: no card, no marks, until the next.
            await page.click('#ForgetCard');
            await page.waitForSelector('#CardLine[hidden]', patience);
            expectEqual(await marksOf(page), ['', '', '', ''], 'marks once forgotten');

            await chooseFolder(page, copyDir);
            await edit1Becomes(page, 'From the top');
            await cardLineBecomes(page, await cardLineFor(page, 'copy', 2));
            expectEqual(
                await marksOf(page),
                await marksFor(page, 'copy', [2, 3, 4]),
                'marks of the copy',
            );

            // The gp32 folder alone: its boot.ini opens, the page says what it cannot see, and
            // marks nothing rather than every path.
            await dropFolder(page, 'GP32', treeOf(gp32Dir));
            const box = await openBox(page);
            expectEqual(
                [box.id, box.text],
                ['NoticeBox', (await wordsOf(page)).gp32_folder],
                'the notice',
            );
            await closeBox(page);
            expectEqual(await valueOf(page, '#Edit1'), 'From gp32', 'its boot.ini');
            expectEqual(await marksOf(page), ['', '', '', ''], 'no marks');
            expectEqual(await cardLineOf(page), '', 'no card');
            await page.close();

            // The browser's own folder picker, which gives the folder's handle: a real one, from
            // the page's private file system.
            const served = await serve(pageDir);
            try {
                page = await openWindow({ url: served.url });
                await page.evaluate(async (tree) => {
                    const write = async (folder, entries) => {
                        for (const [name, value] of Object.entries(entries)) {
                            if (Array.isArray(value)) {
                                const file = await folder.getFileHandle(name, { create: true });
                                const writable = await file.createWritable();
                                await writable.write(new Uint8Array(value));
                                await writable.close();
                            } else {
                                await write(
                                    await folder.getDirectoryHandle(name, { create: true }),
                                    value,
                                );
                            }
                        }
                    };
                    const root = await navigator.storage.getDirectory();
                    await write(await root.getDirectoryHandle('card', { create: true }), tree);
                    window.showDirectoryPicker = async () =>
                        (await navigator.storage.getDirectory()).getDirectoryHandle('card');
                }, treeOf(cardDir));
                await command(page, 'CardCommand');
                await edit1Becomes(page, 'From gp32');
                await cardLineBecomes(page, await cardLineFor(page, 'card', 4));
                expectEqual(
                    await marksOf(page),
                    await marksFor(page, 'card', [3, 4]),
                    'marks through a handle',
                );
                await page.close();
            } finally {
                await served.close();
            }
        },
    );
});
