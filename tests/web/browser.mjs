// Debian's chromium, headless, driven by puppeteer-core (no browser of its own downloaded), and
// the site served by scripts/run-web.
import { spawn } from 'node:child_process';
import { get } from 'node:http';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

import { ROOT } from './programs.mjs';

const answers = address => new Promise(resolve => {
    get(address, response => { response.resume(); resolve(response.statusCode === 200); }).on('error', () => resolve(false));
});

// Serves the site and resolves with its address once it answers; `stop()` ends the server.
export async function serveSite(port) {
    const server = spawn(join(ROOT, 'scripts/run-web'), [], {
        env: { ...process.env, PORT: String(port) }, stdio: ['ignore', 'pipe', 'pipe'], detached: true,
    });
    let printed = '';
    server.stdout.on('data', chunk => { printed += chunk; });
    server.stderr.on('data', chunk => { printed += chunk; });
    const address = `http://127.0.0.1:${port}/`;
    for (let tries = 0; ; ++tries) {
        if (server.exitCode !== null) throw new Error(`scripts/run-web ended: ${printed}`);
        if (await answers(address)) break;
        if (tries > 600) throw new Error('scripts/run-web did not answer');
        await new Promise(resolve => setTimeout(resolve, 200));
    }
    return { address, printed: () => printed, stop: () => process.kill(-server.pid, 'SIGTERM') };
}

export async function launchBrowser() {
    const profile = mkdtempSync(join(tmpdir(), 'mirupix-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`, '--window-size=1400,1000'];
    // Chromium's sandbox cannot start as root.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args,
                                             defaultViewport: { width: 1400, height: 1000 } });
    return { browser, close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}

// #screen's backing store as RGB rows, 640 x 400.
export async function canvasPixels(page) {
    const rgba = await page.$eval('#screen', canvas => {
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        return Array.from(data);
    });
    const rgb = Buffer.alloc(rgba.length / 4 * 3);
    for (let from = 0, to = 0; from < rgba.length; from += 4, to += 3) {
        rgb[to] = rgba[from];
        rgb[to + 1] = rgba[from + 1];
        rgb[to + 2] = rgba[from + 2];
    }
    return rgb;
}

export const waitForState = (page, state, timeout = 60000) =>
    page.waitForFunction(wanted => document.body.dataset.state === wanted, { timeout }, state);
