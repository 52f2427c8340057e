'use strict';
// The page around the demo: the download with its progress, the start and
// end screens, the canvas fitted to the viewport, full screen, the key queue
// the program takes its messages from, the animation frames that pace it,
// a lost WebGL context, the sound the program starts (rendered on the
// browser's sound thread by the engine's own build, whitepine-sound.wasm),
// and two hooks for tests and screenshots (?capture=0,400 keeps the pixels
// of those frames, ?stop=N stops the pictures after frame N while the sound
// plays on; with either, every frame takes one step, so that those frames
// are drawn). Without them nothing differs in what is drawn or played.

const EVENT = { NONE: 0, QUIT: 1, ESCAPE: 2, CLOSE: 3, OTHER: 4 };
const BLOCK_FRAMES = 1024;  // the song comes from the engine a block at a time

// Runs on the browser's sound thread: the engine built for it renders the
// song from its first frame on, a block whenever the last one has played,
// and says what each block holds; the page's commands arrive as messages.
const PLAYER = `
class Player extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { program, song, volume, noLoop, paused } = options.processorOptions;
    let engine = null;
    const imports = {
      wasi_snapshot_preview1: { proc_exit: () => { throw new Error('the engine stopped'); } },
      env: { emscripten_notify_memory_growth: () => {} },
    };
    engine = new WebAssembly.Instance(new WebAssembly.Module(program), imports).exports;
    engine._initialize();
    const at = engine.hosted_reserve(song.byteLength);
    new Uint8Array(engine.memory.buffer, at, song.byteLength).set(new Uint8Array(song));
    const refused = engine.hosted_start(at, song.byteLength, volume, noLoop ? 1 : 0, paused ? 1 : 0);
    engine.hosted_release(at);
    this.engine = engine;
    this.block = null;
    this.offset = 0;
    this.ended = refused !== 0;
    this.port.onmessage = (event) => engine.hosted_command(event.data.command, event.data.value);
    if (this.ended) this.port.postMessage({ position: 0, levels: 0, time: 0, ended: true });
  }
  process(inputs, outputs) {
    const [left, right] = outputs[0];
    const engine = this.engine;
    for (let i = 0; i < left.length;) {
      if (this.block === null) {
        const at = this.ended ? 0 : engine.hosted_next_block();
        if (at === 0) {
          left.fill(0, i);
          right.fill(0, i);
          if (!this.ended) this.port.postMessage({ position: 0, levels: 0, time: engine.hosted_time(), ended: true });
          this.ended = true;
          break;
        }
        this.block = new Int16Array(engine.memory.buffer, at, ${BLOCK_FRAMES} * 2);
        this.offset = 0;
        this.port.postMessage({ position: engine.hosted_position(), levels: engine.hosted_levels(),
                                time: engine.hosted_time(), ended: false });
      }
      const count = Math.min(left.length - i, ${BLOCK_FRAMES} - this.offset);
      for (let k = 0; k < count; ++k) {
        left[i + k] = this.block[(this.offset + k) * 2] / 32768;
        right[i + k] = this.block[(this.offset + k) * 2 + 1] / 32768;
      }
      i += count;
      this.offset += count;
      if (this.offset === ${BLOCK_FRAMES}) this.block = null;
    }
    return true;
  }
}
registerProcessor('whitepine-player', Player);
`;
const UNSUPPORTED = 'This browser cannot play the demo: it needs WebGL and Web Audio.';
const NOT_DOWNLOADED = 'The demo could not be downloaded: reload the page to try again.';
const CONTEXT_GONE = 'The graphics device was lost and the picture cannot come back: reload the page.';
const CONTEXT_WAIT_MS = 5000;  // how long a lost picture may wait for the browser to restore it
const POINTER_SHOWN_MS = 2000;  // the cursor and the full-screen button after the pointer moves
const FILES = ['whitepine.wasm', 'whitepine.data', 'whitepine.js', 'whitepine-sound.wasm'];
// Browsers offer sound worklets only to pages from HTTPS or this computer.
const INSECURE = 'This page must be served over HTTPS (or from this computer) to play the demo.';

const params = new URLSearchParams(location.search);
const elements = {
  stage: document.getElementById('stage'),
  canvas: document.getElementById('canvas'),
  start: document.getElementById('start'),
  prompt: document.getElementById('prompt'),
  progress: document.getElementById('progress'),
  ended: document.getElementById('ended'),
  again: document.getElementById('again'),
  message: document.getElementById('message'),
  fullscreen: document.getElementById('fullscreen'),
};
// Touch screens are tapped.
const touch = window.matchMedia('(pointer: coarse)').matches;
const press = touch ? 'tap' : 'click';

function show(name) {
  for (const key of ['canvas', 'start', 'ended', 'message']) elements[key].hidden = key !== name;
  elements.fullscreen.hidden = name !== 'canvas' || !document.fullscreenEnabled;
  document.body.classList.toggle('running', name === 'canvas');
}

const whitepinePage = {
  state: 'start',  // start, running, ended or failed
  loaded: false,  // the program is downloaded and running
  frameSize: 0,  // the backing store's largest side, the demo's window size
  canvasChanged: false,
  contextLost: false,
  contextRestored: false,
  pointerTimer: 0,
  audio: null,
  playerLoaded: null,  // resolves once the sound thread's code is loaded
  soundProgram: null,  // the engine's build for it
  resumeWanted: false,  // the sound was suspended by the browser, not by the page
  startAsked: false,
  events: [],
  outputs: new Map(),
  nextOutput: 1,
  // For tests and measurements.
  framesDrawn: 0,
  steps: 0,  // the scene's steps, drawn or not
  startedAt: 0,
  firstFrameAt: 0,
  captureAt: new Set((params.get('capture') || '').split(',').filter((s) => s !== '').map(Number)),
  frames: {},
  stopAfter: params.has('stop') ? Number(params.get('stop')) : Infinity,
  everyFrame: params.has('capture') || params.has('stop'),

  begin() {
    if (this.state !== 'start' && this.state !== 'ended') return;
    // Sound may start only inside the viewer's gesture.
    if (this.audio === null) {
      this.audio = new AudioContext({ sampleRate: 48000 });
      const source = URL.createObjectURL(new Blob([PLAYER], { type: 'text/javascript' }));
      this.playerLoaded = this.audio.audioWorklet.addModule(source);
      // A context the system suspends (another app took the device, a
      // headset went) goes on as soon as the browser lets it.
      this.audio.onstatechange = () => this.keepSoundGoing();
    } else {
      this.audio.resume();
    }
    this.state = 'running';
    this.events = [];
    this.framesDrawn = 0;
    this.steps = 0;
    this.firstFrameAt = 0;
    this.startedAt = performance.now();
    this.startAsked = true;
    // The start screen stays, with its progress, until the program opens the canvas.
    if (!this.loaded) elements.prompt.textContent = 'starting once loaded';
  },

  // Downloads the program and its pictures, showing how far it got, then runs it.
  async load() {
    const received = FILES.map(() => 0);
    const sizes = FILES.map(() => 0);
    const progress = () => {
      const total = sizes.reduce((a, b) => a + b, 0);
      if (total > 0) elements.progress.value = received.reduce((a, b) => a + b, 0) / total;
    };
    const download = async (name, index) => {
      const response = await fetch(name);
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      sizes[index] = Number(response.headers.get('Content-Length')) || 0;
      const chunks = [];
      for (const reader = response.body.getReader(); ;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        received[index] += value.length;
        progress();
      }
      return new Blob(chunks).arrayBuffer();
    };
    let files;
    try {
      files = await Promise.all(FILES.map(download));
    } catch {
      this.fail(NOT_DOWNLOADED);
      return;
    }
    const [wasm, data, script, sound] = files;
    this.soundProgram = sound;
    Module.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(wasm, imports).then((result) => receive(result.instance, result.module),
        () => this.fail(UNSUPPORTED));
      return {};
    };
    Module.getPreloadedPackage = () => data;
    Module.onRuntimeInitialized = () => {
      this.loaded = true;
      elements.progress.hidden = true;
      if (this.state === 'start') elements.prompt.textContent = `${press} to start`;
    };
    const element = document.createElement('script');
    element.textContent = new TextDecoder().decode(script);
    document.body.appendChild(element);
  },

  toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (document.fullscreenEnabled) document.documentElement.requestFullscreen().catch(() => {});
  },

  // The backing store: the canvas's size in device pixels, at most the
  // demo's window size, so that a dense screen costs no more than the desktop.
  fitCanvas() {
    if (this.frameSize === 0) return;
    const side = elements.stage.getBoundingClientRect().width * (window.devicePixelRatio || 1);
    const pixels = Math.max(1, Math.min(this.frameSize, Math.round(side)));
    const canvas = elements.canvas;
    if (canvas.width === pixels && canvas.height === pixels) return;
    canvas.width = pixels;
    canvas.height = pixels;
    this.canvasChanged = true;
  },

  pointerMoved() {
    document.body.classList.add('pointing');
    clearTimeout(this.pointerTimer);
    this.pointerTimer = setTimeout(() => document.body.classList.remove('pointing'), POINTER_SHOWN_MS);
  },

  // The tab hidden or shown: the sound pauses with the pictures (which get
  // no animation frames while hidden) and both go on together.
  visibilityChanged(hidden) {
    if (this.audio === null || this.state !== 'running') return;
    if (hidden) this.audio.suspend();
    else this.audio.resume().catch(() => {});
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
    this.frameSize = Math.max(width, height);
    this.canvasChanged = false;
    this.contextRestored = false;
    show('canvas');
    this.fitCanvas();
  },

  takeCanvasChange() {
    const changed = this.canvasChanged;
    this.canvasChanged = false;
    return changed ? 1 : 0;
  },

  contextLostNow() {
    this.contextLost = true;
    setTimeout(() => {
      if (this.contextLost && this.state === 'running') this.contextUnusable();
    }, CONTEXT_WAIT_MS);
  },

  takeContextRestored() {
    const restored = this.contextRestored;
    this.contextRestored = false;
    return restored ? 1 : 0;
  },

  contextUnusable() {
    this.fail(CONTEXT_GONE);
  },

  stepsEveryFrame() {
    return this.everyFrame ? 1 : 0;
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

  framePresented(steps) {
    if (this.framesDrawn === 0) this.firstFrameAt = performance.now();
    this.framesDrawn += 1;
    this.steps = steps;
  },

  showEnded() {
    for (const output of this.outputs.values()) this.silence(output);
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    this.state = 'ended';
    show('ended');
  },

  // ---- The song's sound ------------------------------------------------

  songStart(song, volume, noLoop, paused) {
    if (this.audio === null || this.audio.sampleRate !== 48000 || this.soundProgram === null) return 0;
    const id = this.nextOutput++;
    const output = { node: null, pending: [], status: { position: 0, levels: 0, time: 0, ended: false }, stopped: false };
    this.outputs.set(id, output);
    this.playerLoaded.then(() => {
      if (output.stopped) return;
      output.node = new AudioWorkletNode(this.audio, 'whitepine-player', {
        numberOfInputs: 0, outputChannelCount: [2],
        processorOptions: { program: this.soundProgram, song: song.buffer, volume, noLoop, paused },
      });
      output.node.port.onmessage = (event) => { output.status = event.data; };
      for (const message of output.pending) output.node.port.postMessage(message);
      output.pending = [];
      output.node.connect(this.audio.destination);
    });
    return id;
  },

  songCommand(id, command, value) {
    const output = this.outputs.get(id);
    if (output === undefined) return;
    if (output.node === null) output.pending.push({ command, value });
    else output.node.port.postMessage({ command, value });
  },

  songStatus(id) {
    const output = this.outputs.get(id);
    return output === undefined ? { position: 0, levels: 0, time: 0, ended: false } : output.status;
  },

  songStop(id) {
    const output = this.outputs.get(id);
    if (output === undefined) return;
    this.silence(output);
    this.outputs.delete(id);
  },

  silence(output) {
    output.stopped = true;
    if (output.node === null) return;
    output.node.port.onmessage = null;
    output.node.disconnect();
    output.node = null;
  },

  keepSoundGoing() {
    const audio = this.audio;
    this.resumeWanted = audio.state !== 'running' && this.state === 'running' && !document.hidden;
    if (this.resumeWanted) audio.resume().catch(() => {});
  },
};

function supported() {
  const probe = document.createElement('canvas');
  return typeof AudioWorkletNode === 'function' && probe.getContext('webgl') !== null;
}

function pressedStart(event) {
  return event.key === 'Enter' || event.key === ' ';
}

elements.prompt.textContent = `${press} to start`;
elements.again.textContent = `${press} to start again`;
if (!window.isSecureContext) {
  whitepinePage.fail(INSECURE);
} else if (!supported()) {
  whitepinePage.fail(UNSUPPORTED);
} else {
  elements.start.addEventListener('click', () => whitepinePage.begin());
  elements.ended.addEventListener('click', () => whitepinePage.begin());
  elements.fullscreen.addEventListener('click', () => whitepinePage.toggleFullscreen());
  elements.canvas.addEventListener('dblclick', () => whitepinePage.toggleFullscreen());
  // Left alone, a lost context stays lost; the program rebuilds it once restored.
  elements.canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    whitepinePage.contextLostNow();
  });
  elements.canvas.addEventListener('webglcontextrestored', () => {
    whitepinePage.contextLost = false;
    whitepinePage.contextRestored = true;
  });
  window.addEventListener('resize', () => whitepinePage.fitCanvas());
  window.addEventListener('pointermove', () => whitepinePage.pointerMoved());
  // Sound the browser would not resume by itself may resume in a gesture.
  window.addEventListener('pointerdown', () => {
    if (whitepinePage.resumeWanted) whitepinePage.keepSoundGoing();
  });
  document.addEventListener('visibilitychange', () => whitepinePage.visibilityChanged(document.hidden));
  whitepinePage.load();
}

window.addEventListener('keydown', (event) => {
  const page = whitepinePage;
  if (page.resumeWanted) page.keepSoundGoing();
  if (page.state === 'running') {
    // Every key goes to the demo, which swallows all but Escape; the
    // browser's own shortcuts (with a modifier, or F1 to F12) still work.
    const shortcut = event.ctrlKey || event.metaKey || event.altKey || /^F\d+$/.test(event.key);
    if (!shortcut) event.preventDefault();
    if (!shortcut && !event.repeat && (event.key === 'f' || event.key === 'F')) page.toggleFullscreen();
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
