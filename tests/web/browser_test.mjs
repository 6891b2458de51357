// The page in a real browser, as a person uses it: files chosen through #files, options typed,
// real keys pressed (a tap, a held key, ESC), a batch with a bad file in the middle, a shared
// link; the canvas, the transcript and the exit code against the desktop build's own run.
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { canvasPixels, launchBrowser, serveSite, waitForState } from './browser.mjs';
import { ROOT, runNative } from './programs.mjs';

const sample = name => join(ROOT, 'build/samples', `${name}.jpg`);
const PORT = Number(process.env.MIRUPIX_WEB_TEST_PORT ?? 18098);
let site, browser;

before(async () => {
    site = await serveSite(PORT);
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
    site?.stop();
});

// `refuse`: a file of the site that the page is not given, as when a fetch fails.
async function openPage(query = '', refuse = null) {
    const page = await browser.browser.newPage();
    const errors = [];
    page.on('pageerror', error => errors.push(error.message));
    if (refuse !== null) {
        await page.setRequestInterception(true);
        page.on('request', request => (request.url().endsWith(refuse) ? request.abort() : request.continue()));
    }
    await page.goto(`${site.address}${query}`);
    page.errors = errors;
    return page;
}

const transcript = page => page.$eval('#transcript', element => element.textContent);
// The transcript against a native run: its standard output, and after each run the host's line
// on standard error ("mirupix: ..."), which a terminal would show among it.
async function assertTranscriptOf(page, native) {
    const lines = (await transcript(page)).split(/(?<=\n)/);
    const host = line => line.startsWith('mirupix: ');
    assert.equal(lines.filter(line => !host(line)).join(''), String(native.output));
    assert.equal(lines.filter(host).join(''), String(native.errors));
}
const exitCode = page => page.evaluate(() => Number(document.body.dataset.exitCode));
const waitForKeyWait = page => page.waitForFunction(() => document.body.dataset.waiting === 'key', { timeout: 60000 });

test('scripts/run-web says where it serves', () => {
    assert.match(site.printed(), new RegExp(`http://127\\.0\\.0\\.1:${PORT}/`));
});

test('a chosen file, typed options and real keys give the desktop build\'s screen', async () => {
    const page = await openPage();
    await waitForState(page, 'ready');
    await page.type('#options', '-m0 -c2');
    const chooser = await page.$('#files');
    await chooser.uploadFile(sample('tall'));
    await waitForKeyWait(page);
    await page.keyboard.press('PageUp');
    await waitForKeyWait(page);
    await page.keyboard.down('ArrowDown');
    await new Promise(resolve => setTimeout(resolve, 600));
    await page.keyboard.up('ArrowDown');
    await waitForKeyWait(page);
    await page.keyboard.press('Escape');
    await waitForState(page, 'ended');
    assert.equal(await exitCode(page), 0);
    // The last screen stays on the canvas: the picture where the keys left it, and the text
    // screen that the program's end shows again.
    const screen = await canvasPixels(page);

    // The held key scrolled for as many steps as the time gave; the desktop's run of the same
    // keys, held for one of the step counts near those of 600 ms, shows the same screen.
    const paced = 8 + (600 / (1000 / 60) - 8) * 8;
    let matched = null;
    for (let off = 0; off <= 120 && matched === null; ++off) {
        for (const steps of new Set([paced - off, paced + off])) {
            if (steps < 1) continue;
            const native = runNative(['-m0', '-c2'], [sample('tall')], `rollup down:${Math.round(steps)} esc`);
            if (native.screen.equals(screen)) matched = { steps, native };
        }
    }
    assert.ok(matched, 'no desktop run of "rollup down:N esc" shows the canvas\'s screen');
    await assertTranscriptOf(page, matched.native);
    assert.ok(Math.abs(matched.steps - paced) < 80, `held for ${matched.steps} steps, paced for ${paced}`);
    console.log(`# ArrowDown held 600 ms: ${matched.steps} steps (the pace gives ${paced})`);
    assert.deepEqual(page.errors, []);
    await page.close();
});

test('a batch of three files with a bad one in the middle runs as the desktop runs it', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'mirupix-batch-'));
    try {
        copyFileSync(sample('chart'), join(folder, 'chart.jpg'));
        writeFileSync(join(folder, 'notes.jpg'), 'These are notes, not a picture.\n');
        copyFileSync(sample('grey'), join(folder, 'grey.jpg'));
        const files = ['chart.jpg', 'notes.jpg', 'grey.jpg'].map(name => join(folder, name));
        const page = await openPage();
        await waitForState(page, 'ready');
        await page.type('#options', '-m2 -w0');
        await (await page.$('#files')).uploadFile(...files);
        await waitForState(page, 'ended');
        const native = runNative(['-m2', '-w0'], files);
        assert.equal(native.code, 3);  // the bad file's code, which does not stop the batch
        assert.equal(await exitCode(page), native.code);
        await assertTranscriptOf(page, native);
        assert.match(await transcript(page), /途中で終りました。\nmirupix: notes\.jpg: /, 'the line follows its run');
        assert.ok((await canvasPixels(page)).equals(native.screen), 'the last picture\'s screen');

        // The page goes on taking files after a bad one.
        await (await page.$('#files')).uploadFile(files[1]);
        await page.waitForFunction(() => document.getElementById('transcript').textContent.includes('notes.jpg'));
        await waitForState(page, 'ended');
        assert.equal(await exitCode(page), 3);
        assert.deepEqual(page.errors, []);
        await page.close();
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
});

test('a file over 256 MiB is the program\'s to judge, and the page goes on', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'mirupix-huge-'));
    try {
        const huge = join(folder, 'huge.jpg');
        writeFileSync(huge, '');
        truncateSync(huge, 300 << 20);  // sparse: no disk is spent on it
        const page = await openPage();
        await waitForState(page, 'ready');
        await (await page.$('#files')).uploadFile(huge);
        await page.waitForFunction(() => document.getElementById('transcript').textContent.includes('huge.jpg'),
                                   { timeout: 60000 });
        await waitForState(page, 'ended');
        const native = runNative([], [huge]);
        assert.equal(await exitCode(page), native.code);
        await assertTranscriptOf(page, native);
        await (await page.$('#files')).uploadFile(sample('grey'));
        await page.waitForFunction(() => document.title === 'MIRUPIX — grey.jpg', { timeout: 60000 });
        assert.deepEqual(page.errors, []);
        await page.close();
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
});

test('a link with options and a sample runs it on load', async () => {
    const page = await openPage('?options=-m6%20-i2&sample=restart');
    await waitForKeyWait(page);
    assert.equal(await page.$eval('#options', field => field.value), '-m6 -i2');
    await page.keyboard.press('Escape');
    await waitForState(page, 'ended');
    const native = runNative(['-m6', '-i2'], [sample('restart')], 'esc');
    assert.equal(await exitCode(page), native.code);
    const text = await transcript(page);
    assert.equal(text, String(native.output));
    assert.match(text, /DRI : length=2/);  // the listing names the restart interval's segment
    assert.ok((await canvasPixels(page)).equals(native.screen), 'the screen with its text plane');
    const times = await page.evaluate(() => window.mirupixTimes);
    console.log(`# page load to first picture ${times.firstPicture.toFixed(0)} ms, run ${(times.runEnded - times.runStarted).toFixed(0)} ms`);
    assert.deepEqual(page.errors, []);
    await page.close();
});

test('Ctrl-C breaks the run with the break\'s exit code, and the page goes on', async () => {
    const page = await openPage('?options=-m0&sample=tall');
    await waitForKeyWait(page);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await waitForState(page, 'ended');
    assert.equal(await exitCode(page), 2);
    await page.click('#samples button');  // the first sample
    await waitForKeyWait(page);
    await page.keyboard.press('Escape');
    await waitForState(page, 'ended');
    assert.equal(await exitCode(page), 0);
    assert.deepEqual(page.errors, []);
    await page.close();
});

test('without the font the picture shows alone, and the transcript says why', async () => {
    const page = await openPage('?options=-m6%20-i2&sample=restart', 'unifont_jp.hex');
    await waitForKeyWait(page);
    await page.keyboard.press('Escape');
    await waitForState(page, 'ended');
    const native = runNative(['--text-plane=off', '-m6', '-i2'], [sample('restart')], 'esc');
    assert.ok((await canvasPixels(page)).equals(native.screen), 'the screen without its text plane');
    const text = await transcript(page);
    assert.match(text, /the text screen is left out/);
    assert.ok(text.endsWith(String(native.output)), 'the program\'s own output follows the word');
    await page.close();
});

test('files dropped on the page are a batch, run with the options in the field', async () => {
    const page = await openPage();
    await waitForState(page, 'ready');
    await page.type('#options', '-m2 -i2');
    // What a drop from the desktop hands the page: a DataTransfer holding the files.
    await page.evaluate(async names => {
        const transfer = new DataTransfer();
        for (const name of names)
            transfer.items.add(new File([await (await fetch(`samples/${name}`)).blob()], name, { type: 'image/jpeg' }));
        document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, ['grey.jpg', 'restart.jpg']);
    for (let picture = 0; picture < 2; ++picture) {
        await waitForKeyWait(page);
        await page.keyboard.press('Space');
    }
    await waitForState(page, 'ended');
    const native = runNative(['-m2', '-i2'], [sample('grey'), sample('restart')], 'space space');
    assert.equal(await exitCode(page), native.code);
    await assertTranscriptOf(page, native);
    assert.ok((await canvasPixels(page)).equals(native.screen), 'the screen the batch ends with');
    assert.deepEqual(page.errors, []);
    await page.close();
});
