// SPDX-License-Identifier: MIT
// ESLint for the page, its service worker, its browser tests and its benchmark; paths are from
// the project's root, where the check runs.
import js from '@eslint/js';
import globals from 'globals';

export default [
    { ignores: ['web/veltrane-core.js', 'web/lang/'] },
    js.configs.recommended,
    {
        files: ['web/*.js'],
        ignores: ['web/sw.js'],
        languageOptions: {
            sourceType: 'script',
            globals: { ...globals.browser, VeltraneCore: 'readonly' },
        },
    },
    {
        files: ['web/sw.js'],
        languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
    },
    {
        // Test code runs in node and, inside page.evaluate, in the page.
        files: ['tests/web/**/*.mjs', 'tests/web/*.js', 'bench/**/*.mjs'],
        languageOptions: {
            sourceType: 'module',
            globals: {
                ...globals.node,
                ...globals.browser,
                VeltraneCore: 'readonly',
                veltranePage: 'readonly',
            },
        },
    },
    {
        rules: {
            'no-unused-vars': ['error', { caughtErrors: 'none' }],
            'prefer-const': 'error',
            eqeqeq: 'error',
        },
    },
];
