// SPDX-License-Identifier: MIT
// Installing, offline and updates: served, the page is installable and works offline once
// opened; from disk it fetches nothing for installing; an update behind an ordinary web server
// runs whole after one reload. In another language it comes up offline in it, after one visit
// and after an update.
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
    browser,
    check,
    expect,
    expectEqual,
    firefox,
    makeBootIni,
    oddCase,
    openWindow,
    options,
    pageDir,
    patience,
    requestsSeen,
    scratch,
    serve,
    servedFresh,
    setControls,
    spoken,
    topic,
} from './harness.mjs';

// The page behind an ordinary web server: Last-Modified, and no Cache-Control, so that browsers
// keep each file as long as their heuristics say. Then a new version is published, each of its
// files marked, with the versions the build gives them; one reload must run it whole. With
// `offline`, the worker's copy must then be that version, whole, and the page speak `language`.
async function publishUpdate(withWorker, { offline = false, language = '' } = {}) {
    const site = join(scratch, `site-${withWorker ? 'worker' : 'plain'}`);
    rmSync(site, { recursive: true, force: true });
    cpSync(pageDir, site, { recursive: true });
    let modified = new Date(Date.now() - 30 * 24 * 3600 * 1000).toUTCString();
    const served = await serve(site, { headers: () => ({ 'Last-Modified': modified }) });
    const context = await (await browser()).createBrowserContext();
    try {
        const page = await openWindow({
            url: language ? `${served.url}?language=${language}` : served.url,
            context,
            before: withWorker
                ? null
                : () => {
                      delete Navigator.prototype.serviceWorker;
                  },
        });
        if (withWorker) await page.evaluate(() => navigator.serviceWorker.ready);
        await page.reload();
        await page.waitForSelector('body[data-core="ready"]', patience);

        const html = readFileSync(join(site, 'index.html'), 'utf8');
        writeFileSync(
            join(site, 'index.html'),
            html.replace('</head>', '<meta name="release" content="2">\n</head>'),
        );
        appendFileSync(join(site, 'style.css'), ':root {\n    --release: 2;\n}\n');
        appendFileSync(join(site, 'app.js'), "document.documentElement.dataset.release = '2';\n");
        appendFileSync(join(site, 'veltrane-core.js'), 'window.coreRelease = 2;\n');
        execFileSync(options.cmake, [
            '-DMODE=write',
            `-DDIR=${site}`,
            '-P',
            options['version-script'],
        ]);
        modified = new Date(Date.now() - 60 * 1000).toUTCString();

        await page.reload();
        await page.waitForSelector('body[data-core="ready"]', patience);
        const release = () =>
            page.evaluate(() => ({
                page: document.querySelector('meta[name="release"]')?.content ?? '1',
                style:
                    getComputedStyle(document.documentElement)
                        .getPropertyValue('--release')
                        .trim() || '1',
                script: document.documentElement.dataset.release ?? '1',
                core: String(window.coreRelease ?? 1),
            }));
        const whole = { page: '2', style: '2', script: '2', core: '2' };
        expectEqual(
            await release(),
            whole,
            `after one reload, ${withWorker ? 'with' : 'without'} the worker`,
        );
        if (offline) {
            // The worker's copy is the new version's, whole: offline, the page runs it.
            const version = /\?v=[0-9a-f]+/.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[0];
            await page.waitForFunction(
                async (kept) => (await caches.keys()).join() === kept,
                patience,
                `veltrane${version}`,
            );
            const online = await spoken(page);
            if (language) await languageKept(page, language);
            await served.close();
            await page.setOfflineMode(true);
            await page.reload();
            await page.waitForSelector('body[data-core="ready"]', patience);
            expectEqual(await release(), whole, 'offline, from the worker');
            expectEqual(await spoken(page), online, 'the language offline');
        }
        await page.close();
    } finally {
        await context.close();
        await served.close();
    }
}

// Until the worker has kept the language's file, as it has to before the page goes offline.
const languageKept = (page, language) =>
    page
        .waitForFunction(
            async (file) => {
                for (const name of await caches.keys())
                    for (const request of await (await caches.open(name)).keys())
                        if (new URL(request.url).pathname.endsWith(file)) return true;
                return false;
            },
            patience,
            `/lang/${language}.js`,
        )
        .catch(() => {
            throw new Error(`the worker never kept lang/${language}.js`);
        });

topic('installing, offline and updates', () => {
    check(
        'served: installable, and working offline once opened',
        async () => {
            const served = await serve(pageDir);
            const page = await openWindow({ url: served.url });
            await setControls(page, oddCase);
            expectEqual(await makeBootIni(page), oddCase.bytes, 'bytes');
            const session = await page.createCDPSession();
            const manifest = await session.send('Page.getAppManifest');
            expectEqual(manifest.errors, [], 'manifest errors');
            expectEqual(
                (await session.send('Page.getInstallabilityErrors')).installabilityErrors,
                [],
                'installability',
            );
            await page.evaluate(() => navigator.serviceWorker.ready);
            await page.reload();
            await page.waitForSelector('body[data-core="ready"]', patience);
            await served.close();
            await page.setOfflineMode(true);
            await page.reload();
            await page.waitForSelector('body[data-core="ready"]', patience);
            await setControls(page, oddCase);
            expectEqual(await makeBootIni(page), oddCase.bytes, 'bytes offline');
            await page.close();
        },
        { chromiumOnly: true },
    );

    check(
        'served, in another language: offline it speaks as it did online',
        async () => {
            const served = await serve(pageDir);
            const page = await openWindow({ url: `${served.url}?language=de` });
            try {
                await page.evaluate(() => navigator.serviceWorker.ready);
                await page.reload();
                await page.waitForSelector('body[data-core="ready"]', patience);
                const said = () =>
                    page.evaluate(() => [
                        document.documentElement.lang,
                        document.getElementById('Button1').textContent,
                    ]);
                const online = await said();
                expectEqual(online[0], 'de', 'the language online');
                // The worker keeps the language's file as it passes; wait until it is kept.
                await page.evaluate(async () => {
                    const kept = async () => {
                        for (const name of await caches.keys())
                            for (const request of await (await caches.open(name)).keys())
                                if (request.url.includes('/lang/')) return true;
                        return false;
                    };
                    while (!(await kept())) await new Promise((done) => setTimeout(done, 50));
                });
                await served.close();
                await page.setOfflineMode(true);
                await page.reload();
                await page.waitForSelector('body[data-core="ready"]', patience);
                expectEqual(await said(), online, 'the language offline');
            } finally {
                await page.close();
                await served.close();
            }
        },
        { chromiumOnly: true },
    );

    check('from a folder on disk: no manifest, no service worker', async () => {
        const page = await openWindow();
        expectEqual(
            await page.evaluate(() => [
                document.querySelector('link[rel="manifest"]'),
                window.isSecureContext,
            ]),
            [null, true],
            'no manifest on a secure page',
        );
        expect(
            requestsSeen().every((url) => !/manifest|sw\.js/.test(url) || url.startsWith('http:')),
            'nothing fetched for installing',
        );
        await page.close();
    });

    check('an update behind a heuristic HTTP cache runs whole after one reload', async () => {
        await publishUpdate(false);
        await publishUpdate(true);
    });

    check(
        "an update, offline: the worker's copy is the new version, whole",
        async () => {
            await publishUpdate(true, { offline: true });
        },
        { chromiumOnly: true },
    );

    check('served, in another language: offline after the first visit, it speaks it', async () => {
        await servedFresh(async (served, context) => {
            const page = await openWindow({ url: `${served.url}?language=de`, context });
            const online = await spoken(page);
            expectEqual(online[0], 'de', 'the language online');
            await languageKept(page, 'de');
            // Offline: Chromium says so; Firefox's driver cannot, and finds no server.
            await served.close();
            if (!firefox) await page.setOfflineMode(true);
            await page.reload();
            await page.waitForSelector('body[data-core="ready"]', patience);
            expectEqual(await spoken(page), online, 'the language offline');
            await page.close();
        });
    });

    check(
        'an update, offline, in another language: the new version speaks it',
        async () => {
            await publishUpdate(true, { offline: true, language: 'de' });
        },
        { chromiumOnly: true },
    );
});
