'use strict';
// The page around the demo: the start and end screens, the key queue the
// program takes its messages from, the sound outputs it plays through, and
// three hooks for tests and screenshots (?capture=0,400 keeps the pixels of
// those frames, ?tap=SECONDS keeps the first samples handed to the browser,
// ?stop=N stops the pictures after frame N while the sound plays on).
// Without them nothing differs in what is drawn or played.

const EVENT = { NONE: 0, QUIT: 1, ESCAPE: 2, CLOSE: 3, OTHER: 4 };
// How far ahead of the browser's playing the sound is handed over: enough
// to ride out a slow frame, far behind the player's filling.
const LEAD_FRAMES = 8192;
const REPORT_FRAMES = 1024;  // the browser says how much it has played this often
const BLOCK_FRAMES = 1024;   // the player's block: it refills one at a time

// Runs on the browser's sound thread: plays the frames handed to it in
// order, silence when there are none, and reports how many it has played.
const FEEDER = `
class Feed extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0;
    this.played = 0;
    this.reported = 0;
    this.port.onmessage = (event) => this.chunks.push(event.data);
  }
  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; ++i) {
      const chunk = this.chunks[0];
      if (chunk === undefined) {
        left[i] = 0;
        right[i] = 0;
        continue;
      }
      left[i] = chunk[this.offset] / 32768;
      right[i] = chunk[this.offset + 1] / 32768;
      this.offset += 2;
      this.played += 1;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (this.played - this.reported >= ${REPORT_FRAMES}) {
      this.reported = this.played;
      this.port.postMessage(this.played);
    }
    return true;
  }
}
registerProcessor('whitepine-feed', Feed);
`;
const UNSUPPORTED = 'This browser cannot play the demo: it needs WebGL and Web Audio.';
// Browsers offer sound worklets only to pages from HTTPS or this computer.
const INSECURE = 'This page must be served over HTTPS (or from this computer) to play the demo.';

const params = new URLSearchParams(location.search);
const elements = {
  canvas: document.getElementById('canvas'),
  start: document.getElementById('start'),
  ended: document.getElementById('ended'),
  message: document.getElementById('message'),
};

function show(name) {
  for (const key of ['canvas', 'start', 'ended', 'message']) elements[key].hidden = key !== name;
}

const whitepinePage = {
  state: 'start',  // start, running, ended or failed
  audio: null,
  feeder: null,  // resolves once the sound thread's code is loaded
  startAsked: false,
  events: [],
  outputs: new Map(),
  nextOutput: 1,
  // For tests and measurements.
  framesDrawn: 0,
  startedAt: 0,
  firstFrameAt: 0,
  captureAt: new Set((params.get('capture') || '').split(',').filter((s) => s !== '').map(Number)),
  frames: {},
  stopAfter: params.has('stop') ? Number(params.get('stop')) : Infinity,
  tapFrames: Math.round(Number(params.get('tap') || 0) * 48000),
  tapped: [],
  tappedFrames: 0,

  begin() {
    if (this.state !== 'start' && this.state !== 'ended') return;
    // Sound may start only inside the viewer's gesture.
    if (this.audio === null) {
      this.audio = new AudioContext({ sampleRate: 48000 });
      const source = URL.createObjectURL(new Blob([FEEDER], { type: 'text/javascript' }));
      this.feeder = this.audio.audioWorklet.addModule(source);
    } else {
      this.audio.resume();
    }
    this.state = 'running';
    this.events = [];
    this.framesDrawn = 0;
    this.firstFrameAt = 0;
    this.startedAt = performance.now();
    this.startAsked = true;
    show('canvas');
  },

  // Shows one sentence in place of the demo.
  fail(text) {
    this.state = 'failed';
    const sentence = text.charAt(0).toUpperCase() + text.slice(1);
    elements.message.textContent = /[.!?]$/.test(sentence) ? sentence : `${sentence}.`;
    show('message');
  },

  // ---- Asked by the program -------------------------------------------

  takeStart() {
    const asked = this.startAsked;
    this.startAsked = false;
    return asked ? 1 : 0;
  },

  openCanvas(title, width, height) {
    document.title = title;
    const scale = window.devicePixelRatio || 1;
    const canvas = elements.canvas;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.width = Math.round(width * scale);
    canvas.height = Math.round(height * scale);
    show('canvas');
  },

  closeCanvas() {
    elements.canvas.hidden = true;
  },

  takeEvent() {
    return this.events.length > 0 ? this.events.shift() : EVENT.NONE;
  },

  postQuit() {
    this.events.push(EVENT.QUIT);
  },

  wantsPixels() {
    return this.captureAt.has(this.framesDrawn) ? 1 : 0;
  },

  keepPixels(pixels, width, height) {
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    this.frames[this.framesDrawn] = { width, height, rgbaBottomUp: btoa(text) };
  },

  holds() {
    return this.state === 'running' && this.framesDrawn > this.stopAfter ? 1 : 0;
  },

  framePresented() {
    if (this.framesDrawn === 0) this.firstFrameAt = performance.now();
    this.framesDrawn += 1;
  },

  showEnded() {
    for (const output of this.outputs.values()) this.silence(output);
    this.state = 'ended';
    show('ended');
  },

  pcmOpen(rate) {
    if (this.audio === null || this.audio.sampleRate !== rate) return 0;
    const id = this.nextOutput++;
    this.outputs.set(id, { node: null, buffer: 0, frames: 0, sent: 0, taken: 0, polled: 0, readyEnd: 0, stopped: false });
    return id;
  },

  pcmStart(id, buffer, bytes) {
    const output = this.outputs.get(id);
    output.buffer = buffer;
    output.frames = bytes / 4;
    output.readyEnd = output.frames;  // filled whole before the start
    this.feeder.then(() => {
      if (output.stopped) return;
      output.node = new AudioWorkletNode(this.audio, 'whitepine-feed', { numberOfInputs: 0, outputChannelCount: [2] });
      output.node.port.onmessage = (event) => {
        output.taken = event.data;
        this.feed(output);
      };
      output.node.connect(this.audio.destination);
      this.feed(output);
    });
    return 1;
  },

  // Bytes the browser has played since the start, modulo 2^32. The player
  // asks again only once it has refilled every block before the block of
  // its last answer; so from that block's start, one whole buffer length
  // holds the song's next frames, ready to hand over.
  pcmPosition(id) {
    const output = this.outputs.get(id);
    output.readyEnd = output.polled - (output.polled % BLOCK_FRAMES) + output.frames;
    output.polled = output.taken;
    this.feed(output);
    return (output.taken * 4) % 0x100000000;
  },

  pcmClose(id) {
    this.silence(this.outputs.get(id));
    this.outputs.delete(id);
  },

  silence(output) {
    output.stopped = true;
    if (output.node === null) return;
    output.node.port.onmessage = null;
    output.node.disconnect();
    output.node = null;
  },

  // Hands the browser the loop buffer's frames from where it stopped up to
  // LEAD_FRAMES ahead of what it has played, and never past what the
  // player has filled: when it falls behind, the browser plays silence
  // rather than stale sound.
  feed(output) {
    const wanted = Math.min(output.taken + LEAD_FRAMES, output.readyEnd) - output.sent;
    if (output.node === null || wanted <= 0) return;
    const chunk = new Int16Array(wanted * 2);
    const first = output.buffer >> 1;
    let frame = output.sent % output.frames;
    for (let i = 0; i < wanted; ++i) {
      chunk[i * 2] = Module.HEAP16[first + frame * 2];
      chunk[i * 2 + 1] = Module.HEAP16[first + frame * 2 + 1];
      frame = frame + 1 === output.frames ? 0 : frame + 1;
    }
    output.sent += wanted;
    if (this.tappedFrames < this.tapFrames) {
      this.tapped.push(chunk.slice());
      this.tappedFrames += wanted;
    }
    output.node.port.postMessage(chunk, [chunk.buffer]);
  },

  // The tapped samples as little-endian 16-bit stereo, base64.
  tappedBase64() {
    let text = '';
    for (const chunk of this.tapped) {
      const bytes = new Uint8Array(chunk.buffer);
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
    }
    return btoa(text);
  },
};

function supported() {
  const probe = document.createElement('canvas');
  return typeof AudioWorkletNode === 'function' && probe.getContext('webgl') !== null;
}

function pressedStart(event) {
  return event.key === 'Enter' || event.key === ' ';
}

if (!window.isSecureContext) {
  whitepinePage.fail(INSECURE);
} else if (!supported()) {
  whitepinePage.fail(UNSUPPORTED);
} else {
  elements.start.addEventListener('click', () => whitepinePage.begin());
  elements.ended.addEventListener('click', () => whitepinePage.begin());
}

window.addEventListener('keydown', (event) => {
  const page = whitepinePage;
  if (page.state === 'running') {
    // Every key goes to the demo, which swallows all but Escape; the
    // browser's own shortcuts (with a modifier, or F1 to F12) still work.
    const shortcut = event.ctrlKey || event.metaKey || event.altKey || /^F\d+$/.test(event.key);
    if (!shortcut) event.preventDefault();
    page.events.push(event.key === 'Escape' ? EVENT.ESCAPE : EVENT.OTHER);
  } else if ((page.state === 'start' || page.state === 'ended') && pressedStart(event)) {
    event.preventDefault();
    page.begin();
  }
});

window.addEventListener('keyup', (event) => {
  if (whitepinePage.state === 'running') whitepinePage.events.push(EVENT.OTHER);
});

window.addEventListener('pagehide', () => {
  if (whitepinePage.state === 'running') whitepinePage.events.push(EVENT.CLOSE);
});

// The program's settings: its canvas, and its one-line failure reports
// shown on the page rather than in the console.
var Module = {
  canvas: elements.canvas,
  printErr: (text) => whitepinePage.fail(text.replace(/^whitepine: /, '')),
};
