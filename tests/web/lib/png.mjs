// Comparing pictures of the same screen drawn by two rasterisers (the desktop's llvmpipe and the
// browser's SwiftShader) and a frame or so apart in an animation.
import { PNG } from 'pngjs';

export function decodePng(bytes) {
  const png = PNG.sync.read(Buffer.from(bytes));
  return { width: png.width, height: png.height, data: png.data };
}

export function encodePng({ width, height, data }) {
  const png = new PNG({ width, height });
  Buffer.from(data.buffer, data.byteOffset, data.byteLength).copy(png.data);
  return PNG.sync.write(png);
}

// Edges of shapes land a pixel apart between the rasterisers, and a camera still moving when the
// picture is taken shifts every edge by a pixel or two between runs that draw in real time. So a
// pixel of one picture matches when a pixel within `shift` of the same place in the other is
// within `channelTolerance` (of 255) in every channel, both ways round; a picture matches when
// no more than `maxDifferingShare` of its pixels differ.
export function comparePictures(a, b, { channelTolerance, maxDifferingShare, shift = 0 }) {
  if (a.width !== b.width || a.height !== b.height) {
    return { matches: false, reason: `sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}` };
  }
  const { width, height } = a;
  const pixels = width * height;
  const diff = Buffer.alloc(pixels * 4);
  let differing = 0;
  const distance = (p, q, i, j) =>
    Math.max(Math.abs(p[i] - q[j]), Math.abs(p[i + 1] - q[j + 1]), Math.abs(p[i + 2] - q[j + 2]));
  const nearest = (p, q, x, y) => {
    let best = Infinity;
    const i = (y * width + x) * 4;
    for (let dy = -shift; dy <= shift && best > channelTolerance; dy++) {
      const yy = y + dy;
      if (yy < 0 || yy >= height) continue;
      for (let dx = -shift; dx <= shift; dx++) {
        const xx = x + dx;
        if (xx < 0 || xx >= width) continue;
        best = Math.min(best, distance(p, q, i, (yy * width + xx) * 4));
        if (best <= channelTolerance) break;
      }
    }
    return best;
  };
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      const off = nearest(a.data, b.data, x, y) > channelTolerance || nearest(b.data, a.data, x, y) > channelTolerance;
      if (off) differing++;
      // The difference picture: differing pixels in red over a darkened copy of the first one.
      diff[i] = off ? 255 : a.data[i] >> 2;
      diff[i + 1] = off ? 0 : a.data[i + 1] >> 2;
      diff[i + 2] = off ? 0 : a.data[i + 2] >> 2;
      diff[i + 3] = 255;
    }
  }
  const differingShare = differing / pixels;
  return {
    matches: differingShare <= maxDifferingShare,
    differingShare,
    reason:
      `${(differingShare * 100).toFixed(2)}% of the pixels differ by more than ${channelTolerance}` +
      `${shift ? ` from all within ${shift} pixel${shift > 1 ? 's' : ''}` : ''}` +
      ` (at most ${(maxDifferingShare * 100).toFixed(2)}% may)`,
    diff: { width, height, data: diff },
  };
}
