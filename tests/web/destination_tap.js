'use strict';
// What a viewer hears: an init script that puts a recorder between every
// audio node and the AudioContext's destination, on the browser's sound
// thread. It keeps the first samples after the first sound as 16-bit
// stereo, and counts the silent 128-frame render quanta and their runs
// from then on, so that a gap at the speakers shows whatever its cause.
//
//   await page.addInitScript(tapDestination, { keepFrames: 480000 });
//   ... window.destinationTap: { quanta, silent, gaps, longestGap, kept }

function tapDestination({ keepFrames }) {
  const RECORDER = `
class DestinationTap extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.keep = options.processorOptions.keepFrames;
    this.kept = new Int16Array(this.keep * 2);
    this.keptFrames = 0;
    this.sent = false;
    this.heard = false;
    this.quanta = 0;
    this.silent = 0;
    this.gaps = 0;
    this.run = 0;
    this.longestGap = 0;
    this.sinceReport = 0;
  }
  process(inputs, outputs) {
    const [left, right] = inputs[0];
    const out = outputs[0];
    const frames = out[0].length;
    let silent = true;
    for (let i = 0; i < frames; ++i) {
      const l = left ? left[i] : 0;
      const r = right ? right[i] : l;
      out[0][i] = l;
      out[1][i] = r;
      if (l !== 0 || r !== 0) silent = false;
    }
    if (!silent) this.heard = true;
    if (this.heard) {
      this.quanta += 1;
      if (silent) {
        this.silent += 1;
        this.run += 1;
        if (this.run === 1) this.gaps += 1;
        this.longestGap = Math.max(this.longestGap, this.run);
      } else {
        this.run = 0;
      }
      for (let i = 0; i < frames && this.keptFrames < this.keep; ++i, ++this.keptFrames) {
        this.kept[this.keptFrames * 2] = Math.round(out[0][i] * 32768);
        this.kept[this.keptFrames * 2 + 1] = Math.round(out[1][i] * 32768);
      }
    }
    this.sinceReport += frames;
    if (this.sinceReport >= 12000) {
      this.sinceReport = 0;
      const report = { quanta: this.quanta, silent: this.silent, gaps: this.gaps, longestGap: this.longestGap };
      if (!this.sent && this.keptFrames === this.keep && this.keep > 0) {
        this.sent = true;
        report.kept = this.kept;
      }
      this.port.postMessage(report);
    }
    return true;
  }
}
registerProcessor('destination-tap', DestinationTap);
`;
  const url = URL.createObjectURL(new Blob([RECORDER], { type: 'text/javascript' }));
  const tap = { quanta: 0, silent: 0, gaps: 0, longestGap: 0, kept: null };
  window.destinationTap = tap;
  const ready = new WeakMap();  // context -> promise of the recorder's module
  const loaded = new WeakSet();
  const entries = new WeakMap();  // context -> the recorder node
  const load = (context) => {
    if (!ready.has(context)) {
      ready.set(context, context.audioWorklet.addModule(url).then(() => loaded.add(context)));
    }
    return ready.get(context);
  };
  // The page's own modules load after the recorder's, so that its nodes
  // find the recorder ready when they connect.
  const addModule = AudioWorklet.prototype.addModule;
  const contextOf = new WeakMap();
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      contextOf.set(this.audioWorklet, this);
      load(this);
    }
  };
  AudioWorklet.prototype.addModule = function (moduleUrl, options) {
    const context = contextOf.get(this);
    const before = context && moduleUrl !== url ? load(context) : Promise.resolve();
    return before.then(() => addModule.call(this, moduleUrl, options));
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (!(target instanceof AudioDestinationNode) || !loaded.has(target.context) || this.tapsDestination) {
      return connect.call(this, target, ...rest);
    }
    let recorder = entries.get(target.context);
    if (recorder === undefined) {
      recorder = new AudioWorkletNode(target.context, 'destination-tap', {
        numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [2], channelCount: 2,
        channelCountMode: 'explicit', channelInterpretation: 'discrete', processorOptions: { keepFrames },
      });
      recorder.tapsDestination = true;
      recorder.port.onmessage = (event) => Object.assign(tap, event.data);
      connect.call(recorder, target);
      entries.set(target.context, recorder);
    }
    return connect.call(this, recorder, ...rest);
  };
}

module.exports = { tapDestination };
