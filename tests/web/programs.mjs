// The program run both ways on the same files: the desktop binary (build/mirupix) and the
// WebAssembly module (build-web/site/mirupix.js) under node, each giving what a run leaves: exit
// code, standard output, the composed screen and the board's frame.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { readRgbPng } from './png.mjs';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const NATIVE = join(ROOT, 'build/mirupix');
export const SITE = join(ROOT, 'build-web/site');
const FONT_PATH = '/usr/share/unifont/unifont_jp.hex';

// `files`: host paths, given to the program by their names in one directory; `keys`: a key
// script's text, or null.
export function runNative(options, files, keys = null) {
    const work = mkdtempSync(join(tmpdir(), 'mirupix-native-'));
    try {
        const host = ['--display=none', '--console=utf8', `--snapshot=${work}/screen.png`, `--frame-dump=${work}/frame.png`];
        if (keys !== null) {
            writeFileSync(join(work, 'keys'), keys);
            host.push(`--keys=${work}/keys`);
        }
        const directory = dirname(files[0]);
        const run = spawnSync(NATIVE, [...host, ...options, ...files.map(file => basename(file))],
                              { cwd: directory, maxBuffer: 1 << 28 });
        if (run.error) throw run.error;
        const frame = readRgbPng(readFileSync(join(work, 'frame.png')));
        return {
            code: run.status,
            output: run.stdout,
            errors: run.stderr,
            screen: readRgbPng(readFileSync(join(work, 'screen.png'))).rgb,
            frame: frame.rgb,
            frameSize: [frame.width, frame.height],
        };
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
}

// A fresh module, as a fresh process: the SIMD form is read once by each, from its environment.
export async function loadWasm(simdForm) {
    const require = createRequire(import.meta.url);
    const createMirupix = require(join(SITE, 'mirupix.js'));
    const sink = { output: [] };
    const module = await createMirupix({
        preRun: [m => {
            m.ENV.MIRUPIX_SIMD = simdForm;
            m.FS.init(null, byte => { if (byte !== null) sink.output.push(byte); }, null);
        }],
        printErr: text => process.stderr.write(`${text}\n`),
    });
    module.FS.mkdirTree(dirname(FONT_PATH));
    module.FS.writeFile(FONT_PATH, readFileSync(join(SITE, 'unifont_jp.hex')));
    module.sink = sink;
    return module;
}

export async function runWasm(module, options, files, keys = null) {
    const FS = module.FS;
    const directory = `/run${Math.random().toString(36).slice(2)}`;
    FS.mkdir(directory);
    for (const file of files) FS.writeFile(`${directory}/${basename(file)}`, readFileSync(file));
    const host = ['--display=none', '--console=utf8'];
    if (keys !== null) {
        FS.writeFile(`${directory}/.keys`, keys);
        host.push(`--keys=${directory}/.keys`);
    }
    FS.chdir(directory);
    module.sink.output.length = 0;
    const code = await module.ccall('web_run', 'number', ['string', 'number'],
                                    [[...host, ...options, ...files.map(file => basename(file))].join('\n'), 0],
                                    { async: true });
    FS.chdir('/');
    for (const name of FS.readdir(directory)) if (name !== '.' && name !== '..') FS.unlink(`${directory}/${name}`);
    FS.rmdir(directory);
    const screen = module._web_screen();
    const width = module._web_frame_width(), lines = module._web_frame_lines();
    const frame = module._web_frame();
    return {
        code,
        output: Buffer.from(module.sink.output),
        screen: Buffer.from(module.HEAPU8.subarray(screen, screen + 640 * 400 * 3)),
        frame: Buffer.from(module.HEAPU8.subarray(frame, frame + width * lines * 3)),
        frameSize: [width, lines],
    };
}
