// The WebAssembly build is the desktop's program and machine: over the samples and the shared
// test images, in each of its SIMD forms, a run leaves the same exit code, standard output
// bytes, composed screen and frame as the desktop binary's.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { ROOT, loadWasm, runNative, runWasm } from './programs.mjs';

const SAMPLES = ['chart', 'grey', 'restart', 'tall'].map(name => join(ROOT, 'build/samples', `${name}.jpg`));
const TEST_IMAGES = join(ROOT, '../shared/testimages');

// Of the shared images, the small ones (every kind of file and fault they hold, at a few
// milliseconds a run) and one of each size class above, so that the run stays short.
function sharedImages() {
    const manifest = join(TEST_IMAGES, 'MANIFEST.tsv');
    if (!existsSync(manifest)) return [];
    const rows = readFileSync(manifest, 'utf8').trim().split('\n').slice(1).map(line => line.split('\t'));
    const small = rows.filter(row => Number(row[3]) <= 40000);
    const large = [200000, 1000000, 3000000].map(limit => rows.find(row => Number(row[3]) > limit / 2 && Number(row[3]) <= limit));
    return [...small, ...large.filter(Boolean)].map(row => join(TEST_IMAGES, row[0]));
}

// Scrolls the tall sample through expanded memory: down, further down held, zoomed, back home.
const VIEWER_KEYS = 'down:40 2 rollup down:30 rolldown home down:400 up:90 right left esc';

const CASES = [
    ...SAMPLES.flatMap(file => ['-m0', '-m1', '-m2', '-m8'].map(mode => ({ options: [mode], files: [file] }))),
    ...SAMPLES.map(file => ({ options: ['-i2'], files: [file] })),
    { options: ['-y', '-i3'], files: [SAMPLES[0]] },
    { options: ['-m0'], files: [SAMPLES[3]], keys: VIEWER_KEYS },
    { options: ['-m2', '-i5'], files: [SAMPLES[2]], keys: 'down:20 space' },
    { options: ['-?'], files: [SAMPLES[0]] },
    { options: ['-m9'], files: [SAMPLES[0]] },
    ...sharedImages().flatMap(file => [{ options: ['-m0', '-i2'], files: [file] }, { options: ['-m8'], files: [file] }]),
];

function describe(run) {
    return `${run.options.join(' ')} ${run.files.map(file => file.replace(`${ROOT}/`, '')).join(' ')}` +
        (run.keys ? ` keys "${run.keys}"` : '');
}

// The first byte where two buffers differ, for a message that says where.
function firstDifference(a, b) {
    const length = Math.min(a.length, b.length);
    for (let i = 0; i < length; ++i) if (a[i] !== b[i]) return i;
    return length;
}

const natives = CASES.map(run => runNative(run.options, run.files, run.keys ?? null));

for (const form of ['scalar', 'sse2']) {
    test(`the WebAssembly build in its ${form} form runs as the desktop build`, async () => {
        const module = await loadWasm(form);
        for (const [index, run] of CASES.entries()) {
            const native = natives[index];
            const wasm = await runWasm(module, run.options, run.files, run.keys ?? null);
            const what = describe(run);
            assert.equal(wasm.code, native.code, `exit code of ${what}`);
            assert.ok(wasm.output.equals(native.output),
                      `standard output of ${what}: ${JSON.stringify(String(wasm.output).slice(0, 300))}\n` +
                      `against ${JSON.stringify(String(native.output).slice(0, 300))}`);
            assert.deepEqual(wasm.frameSize, native.frameSize, `frame size of ${what}`);
            assert.ok(wasm.frame.equals(native.frame), `frame of ${what}, first difference at byte ${firstDifference(wasm.frame, native.frame)}`);
            assert.ok(wasm.screen.equals(native.screen), `screen of ${what}, first difference at byte ${firstDifference(wasm.screen, native.screen)}`);
        }
    });
}
