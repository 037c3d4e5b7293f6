// SPDX-License-Identifier: MIT
// How the browser tests and the page's readiness benchmark start Debian's Chromium or Firefox ESR,
// headless, under puppeteer-core. Without Chromium's sandbox: it refuses to run as root and needs
// user namespaces that many containers lack, and the only pages it opens are our own. Firefox
// ESR runs through WebDriver BiDi; `prefs` are its own settings.
import puppeteer from 'puppeteer-core';

export function launchBrowser({ engine, executablePath, profile, prefs = {}, protocolTimeout }) {
    if (engine === 'firefox')
        return puppeteer.launch({
            browser: 'firefox',
            executablePath,
            headless: true,
            userDataDir: profile,
            extraPrefsFirefox: prefs,
            protocolTimeout,
        });
    return puppeteer.launch({
        executablePath,
        headless: true,
        args: [
            '--no-sandbox',
            '--disable-gpu',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--no-first-run',
            '--disable-default-apps',
            '--font-render-hinting=none',
        ],
        userDataDir: profile,
        protocolTimeout,
    });
}
