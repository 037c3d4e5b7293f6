// SPDX-License-Identifier: MIT
// The browser tests' own promises, on topics that need no browser to show them: a name filter
// that matches none of a file's checks fails, one that matches some runs those alone, and a file
// whose checks all need Chromium is reported skipped in Firefox, check by check.
// Usage: node harness_test.mjs --page DIR --cases PROGRAM --readme README.md
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

function run(topic, pattern, ...args) {
    return spawnSync(
        process.execPath,
        [
            '--test-reporter=tap',
            ...(pattern ? [`--test-name-pattern=${pattern}`] : []),
            join(here, `${topic}_test.mjs`),
            ...process.argv.slice(2),
            ...args,
        ],
        { encoding: 'utf8' },
    );
}

test('a name filter that matches no check fails, and says so', () => {
    const result = run('size', '^no check is named this$');
    assert.equal(result.status, 1, result.stdout + result.stderr);
    assert.match(result.stderr, /no test matched the name filter/);
});

test('a name filter that matches a check runs that check alone', () => {
    const result = run('size', '^a strict policy$');
    assert.equal(result.status, 0, result.stdout + result.stderr);
    assert.match(result.stdout, /pass 1\b/);
    assert.match(result.stdout, /skipped 1\b/);
});

test("in Firefox, checks that need Chromium's protocol are skipped and said to be", () => {
    // No browser is started for a check that is skipped: the path is never used. The file's
    // checks of the previews' pixels need Chromium's protocol.
    const result = run(
        'forced_colours',
        'previews',
        '--browser',
        'firefox',
        '--firefox',
        '/nowhere',
    );
    assert.equal(result.status, 77, result.stdout + result.stderr);
    assert.equal(result.stdout.match(/# SKIP needs Chromium's protocol/g).length, 2, result.stdout);
});
