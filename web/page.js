// The page around the program: the canvas it shows its screen on, the keys it reads, the files
// it is given, the transcript of its standard output. The program itself is mirupix.js/.wasm,
// the same program and machine as the desktop's binary; one run here is one run there.
'use strict';

const SCREEN_WIDTH = 640, SCREEN_HEIGHT = 400;
const FONT_PATH = '/usr/share/unifont/unifont_jp.hex';  // where the machine reads its glyphs
const body = document.body;
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const monitor = document.getElementById('monitor');
const transcript = document.getElementById('transcript');
const optionsField = document.getElementById('options');
const statusLine = document.getElementById('status');

// What the page times, for whoever looks (the browser test reports them).
window.mirupixTimes = { loaded: 0, firstPicture: 0, runStarted: 0, runEnded: 0 };

function notWaiting() {
    if (!body.dataset.waiting) return;
    delete body.dataset.waiting;
    setState(body.dataset.state);
}

function setState(state) {
    body.dataset.state = state;
    statusLine.textContent = { loading: 'Loading…', ready: 'Ready', running: 'Running', ended: 'Ended' }[state] +
        (state === 'ended' ? ` (exit code ${body.dataset.exitCode})` : '');
}

// The whole scale that fits: the window less the controls, or the whole screen when full.
function fitScreen() {
    const full = document.fullscreenElement === monitor;
    const width = full ? screen.width : window.innerWidth;
    const height = full ? screen.height : window.innerHeight - document.getElementById('controls').offsetHeight;
    const scale = Math.max(1, Math.floor(Math.min(width / SCREEN_WIDTH, height / SCREEN_HEIGHT)));
    canvas.style.width = `${SCREEN_WIDTH * scale}px`;
    canvas.style.height = `${SCREEN_HEIGHT * scale}px`;
    if (!full) monitor.style.height = `${SCREEN_HEIGHT * scale}px`;
}
window.addEventListener('resize', fitScreen);
document.addEventListener('fullscreenchange', fitScreen);

function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else monitor.requestFullscreen().catch(() => {});
}

// The program's standard output (UTF-8, as the host converts it) and error, as they come: one
// sink for both, so that the host's line after a failing run follows that run, as on a terminal.
function byteSink() {
    const decoder = new TextDecoder('utf-8');
    let pending = [];
    let flushing = false;
    const flush = () => {
        flushing = false;
        transcript.append(decoder.decode(Uint8Array.from(pending), { stream: true }));
        pending = [];
    };
    const sink = byte => {
        if (byte === null) return;
        pending.push(byte);
        if (!flushing) {
            flushing = true;
            setTimeout(flush, 0);
        }
    };
    sink.flush = flush;
    return sink;
}
const transcriptSink = byteSink();
function say(text) { transcript.append(text); }

const screenImage = context.createImageData(SCREEN_WIDTH, SCREEN_HEIGHT);
const screenPixels = new Uint32Array(screenImage.data.buffer);

// What the machine's front end (src/host/web_front_end.cpp) asks of the page.
const held = new Set();
let wakeUp = null;
const page = {
    keyEvents: [],
    keyEventOrTimeout(ms) {
        body.dataset.waiting = 'key';  // the program waits for a key: the status says so
        statusLine.textContent = 'Waiting for a key';
        return new Promise(resolve => {
            const timer = setTimeout(() => { wakeUp = null; resolve(); }, ms);
            wakeUp = () => { clearTimeout(timer); wakeUp = null; resolve(); };
        });
    },
    turn() {
        return new Promise(resolve => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve();
            channel.port2.postMessage(0);
        });
    },
    show(rgb) {
        // One pixel a 32-bit store, opaque, in the byte order the canvas keeps (little-endian
        // everywhere a browser runs).
        const pixels = screenPixels;
        for (let from = 0, to = 0; to < pixels.length; from += 3, ++to)
            pixels[to] = 0xff000000 | rgb[from + 2] << 16 | rgb[from + 1] << 8 | rgb[from];
        context.putImageData(screenImage, 0, 0);
        if (!window.mirupixTimes.firstPicture) window.mirupixTimes.firstPicture = performance.now();
    },
    fileShown(name) {
        pictureName = name;
        document.title = `MIRUPIX — ${name}`;
    },
};
function queueKey(event, down) {
    notWaiting();
    page.keyEvents.push({ code: event.code, down, shift: event.shiftKey, control: event.ctrlKey });
    if (wakeUp) wakeUp();
}

const PROGRAM_KEYS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home',
                              'Insert', 'Delete', 'Space', 'Enter', 'NumpadEnter', 'Escape']);
document.addEventListener('keydown', event => {
    if (event.code === 'F11') {
        event.preventDefault();
        if (!event.repeat) toggleFullScreen();
        return;
    }
    if (event.target instanceof HTMLInputElement || body.dataset.state !== 'running') return;
    if (event.ctrlKey && event.code === 'KeyC') {
        if (String(window.getSelection())) return;  // copying from the transcript
    } else if (event.ctrlKey || event.altKey || event.metaKey) {
        return;  // the browser's own shortcuts
    }
    if (PROGRAM_KEYS.has(event.code)) event.preventDefault();  // no scrolling of the page
    held.add(event.code);
    queueKey(event, true);
});
document.addEventListener('keyup', event => {
    if (!held.delete(event.code)) return;
    queueKey(event, false);
});
// A key let go while the page had no focus is let go all the same.
window.addEventListener('blur', () => {
    for (const code of held) page.keyEvents.push({ code, down: false, shift: false, control: false });
    held.clear();
});

let mirupix = null;
let pictureName = '';
let running = false;
let nextRun = null;
let runNumber = 0;

// One run of the program, as `mirupix OPTIONS NAMES...` in a directory holding `files`
// (name -> bytes); `directory` instead runs where the files already are.
async function run(names, files, directory) {
    if (running) {
        // A new choice while a run goes on breaks it, as Ctrl-C would, then starts.
        nextRun = () => run(names, files, directory);
        page.keyEvents.push({ code: 'KeyC', down: true, shift: false, control: true });
        if (wakeUp) wakeUp();
        return;
    }
    running = true;
    const FS = mirupix.FS;
    if (!directory) {
        directory = `/runs/${++runNumber}`;
        FS.mkdirTree(directory);
        for (const [name, bytes] of files) FS.writeFile(`${directory}/${name}`, bytes, { canOwn: true });
    }
    FS.chdir(directory);
    transcript.textContent = '';
    pictureName = '';
    const options = optionsField.value.split(/\s+/).filter(word => word !== '');
    window.mirupixTimes.runStarted = performance.now();
    setState('running');
    canvas.focus();
    let code;
    try {
        code = await mirupix.ccall('web_run', 'number', ['string', 'number'],
                                   [['--console=utf8', ...options, ...names].join('\n'), 1], { async: true });
    } catch (error) {
        code = 4;
        say(`\nThe page's program stopped: ${error}\n`);
    }
    window.mirupixTimes.runEnded = performance.now();
    transcriptSink.flush();
    page.keyEvents.length = 0;
    if (directory.startsWith('/runs/')) {
        FS.chdir('/');
        for (const name of FS.readdir(directory)) if (name !== '.' && name !== '..') FS.unlink(`${directory}/${name}`);
        FS.rmdir(directory);
    }
    body.dataset.exitCode = String(code);
    delete body.dataset.waiting;
    setState('ended');
    running = false;
    if (nextRun) {
        const start = nextRun;
        nextRun = null;
        start();
    }
}

// Chosen or dropped files, in the order given, as a shell's names.
async function runFiles(fileList) {
    const files = [];
    for (const file of fileList) {
        try {
            files.push([file.name, new Uint8Array(await file.arrayBuffer())]);
        } catch (error) {
            transcript.textContent = '';
            say(`The browser cannot read ${file.name}: ${error.message}\n`);
            return;
        }
    }
    if (files.length > 0) run(files.map(([name]) => name), files);
}

const SAMPLES_DIRECTORY = '/samples';
let sampleNames = [];
let samplesFetched = null;
// The built-in samples, fetched at the first ask.
function fetchSamples() {
    samplesFetched ??= Promise.all(sampleNames.map(async name => {
        const response = await fetch(`samples/${name}`);
        if (!response.ok) throw new Error(`samples/${name}: ${response.status}`);
        mirupix.FS.writeFile(`${SAMPLES_DIRECTORY}/${name}`, new Uint8Array(await response.arrayBuffer()));
    }));
    return samplesFetched;
}
async function runSample(name) {
    try {
        await fetchSamples();
    } catch (error) {
        say(`The samples cannot be fetched: ${error.message}\n`);
        return;
    }
    run([name], null, SAMPLES_DIRECTORY);
}

function savePicture() {
    canvas.toBlob(blob => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = `${pictureName.replace(/\.[^.]*$/, '') || 'mirupix'}.png`;
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
}

function wireControls() {
    document.getElementById('controls').addEventListener('submit', event => event.preventDefault());
    document.getElementById('files').addEventListener('change', event => {
        runFiles([...event.target.files]);
        event.target.value = '';
    });
    document.getElementById('save').addEventListener('click', savePicture);
    document.getElementById('full-screen').addEventListener('click', toggleFullScreen);
    const samples = document.getElementById('samples');
    for (const name of [...sampleNames, '*.jpg']) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = name === '*.jpg' ? 'all' : name.replace(/\.jpg$/, '');
        button.addEventListener('click', () => runSample(name));
        samples.append(' ', button);
    }
    document.addEventListener('dragover', event => {
        event.preventDefault();
        body.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => body.classList.remove('dragging'));
    document.addEventListener('drop', event => {
        event.preventDefault();
        body.classList.remove('dragging');
        runFiles([...event.dataTransfer.files]);
    });
}

async function start() {
    setState('loading');
    fitScreen();
    context.fillStyle = '#000';
    context.fillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    const font = fetch('unifont_jp.hex').then(response => response.ok ? response.arrayBuffer() : null, () => null);
    const list = fetch('samples/index.txt').then(response => response.ok ? response.text() : '', () => '');
    mirupix = await createMirupix({
        page,
        preRun: [module => module.FS.init(null, transcriptSink, transcriptSink)],
    });
    sampleNames = (await list).split('\n').filter(name => name !== '');
    mirupix.FS.mkdirTree(SAMPLES_DIRECTORY);
    // Without the font the screen shows the picture alone, and the program's host says so.
    const glyphs = await font;
    if (glyphs) {
        mirupix.FS.mkdirTree(FONT_PATH.replace(/\/[^/]*$/, ''));
        mirupix.FS.writeFile(FONT_PATH, new Uint8Array(glyphs));
    }
    wireControls();
    window.mirupixTimes.loaded = performance.now();
    setState('ready');
    const query = new URLSearchParams(location.search);
    if (query.has('options')) optionsField.value = query.get('options');
    if (query.has('sample')) runSample(query.get('sample'));
}

start();
