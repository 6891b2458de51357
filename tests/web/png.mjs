// Reads the 8-bit RGB PNG files the desktop build writes (--snapshot, --frame-dump): their pixels
// as one buffer of rows, to hold against the WebAssembly build's.
import { inflateSync } from 'node:zlib';

function paeth(left, up, upLeft) {
    const estimate = left + up - upLeft;
    const toLeft = Math.abs(estimate - left), toUp = Math.abs(estimate - up), toUpLeft = Math.abs(estimate - upLeft);
    return toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
}

export function readRgbPng(bytes) {
    if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
    let width = 0, height = 0;
    const data = [];
    for (let at = 8; at < bytes.length;) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString('latin1', at + 4, at + 8);
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error('not 8-bit RGB without interlace');
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    const filtered = inflateSync(Buffer.concat(data));
    const stride = width * 3;
    const rgb = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = filtered[y * (stride + 1)];
        const line = filtered.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; ++x) {
            const left = x >= 3 ? rgb[y * stride + x - 3] : 0;
            const up = y > 0 ? rgb[(y - 1) * stride + x] : 0;
            const upLeft = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
            const predicted = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
            rgb[y * stride + x] = (line[x] + predicted) & 0xff;
        }
    }
    return { width, height, rgb };
}
