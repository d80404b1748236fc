// The web player: shows the pages of the show embedded beside it and carries out
// their items' actions as the desktop player does, where a browser can. Every page
// text reaches the page as text (textContent), never as markup, and every picture
// and sound comes from the show's own data: URLs.
(function () {
  'use strict';

  const show = JSON.parse(document.getElementById('show').textContent);
  const stage = document.getElementById('stage');
  // A box lists this many failures or problems; the rest are counted.
  const kListedLines = 12;
  // The clock labels are brought up to date this often, and sized to their text and
  // borders, by the rules of showing a page.
  const kClockTickMs = show.clock_tick_ms;
  const kLabelBorders = show.label_borders;

  // What the player was asked to do, in order ("page:second.qmx", "beep", ...), for
  // whoever watches it play.
  const events = [];
  const keys = new Map();
  show.pages.forEach((page, index) => keys.set(page.key, index));
  keys.set('firstpag.qmx', show.first);

  let shown = -1;
  let ended = false;
  let clockTimer = 0;
  let clocks = [];
  const jobs = [];
  let running = false;
  let job = null;
  let audio = null;
  const sound = new Audio();
  // The music playing: which, from where in it, and when on the audio clock; or
  // where a paused piece stopped.
  let playing = null;
  let paused = null;
  let pendingSound = null;

  function note(line) {
    console.info('run.exe: ' + line);
  }

  function element(tag, className) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    return e;
  }

  function place(e, item) {
    e.style.left = item.left + 'px';
    e.style.top = item.top + 'px';
    e.style.width = item.width + 'px';
    e.style.height = item.height + 'px';
  }

  // An item the keyboard reaches is a button to a screen reader, named by what it says.
  function reachable(e, item) {
    if (!item.focus) return;
    if (e.tagName !== 'BUTTON') {
      e.setAttribute('role', 'button');
      e.tabIndex = 0;
      e.addEventListener('keydown', (event) => {
        if ((event.key === 'Enter' || event.key === ' ') && !event.repeat && !event.altKey &&
            !event.ctrlKey && !event.metaKey) {
          event.preventDefault();
          queue(item);
        }
      });
    }
    if (item.said !== undefined) e.setAttribute('aria-label', item.said);
  }

  function buttonElement(item) {
    const look = show.button;
    const e = element('button', 'item button');
    e.type = 'button';
    place(e, item);
    e.style.background = look.face;
    e.style.color = look.text;
    e.style.fontSize = item.px + 'px';
    const raised = look.light + ' ' + look.dark + ' ' + look.dark + ' ' + look.light;
    e.style.borderColor = raised;
    const edge = element('div', 'edge');
    edge.style.borderColor = raised;
    const caption = element('span', 'caption');
    caption.textContent = item.caption;
    spaceLikeThePlayer(caption, item);
    e.append(edge, caption, ...bevelCorners(item, look));
    reachable(e, item);
    return e;
  }

  // Where a light edge meets a dark one, the browser mitres the corner pixel into a mix
  // of both; drawn as a square of that mix, it stays one block of pixels when scaled.
  function bevelCorners(item, look) {
    if (item.width < 4 || item.height < 4) return [];
    const mix = mixColours(look.light, look.dark);
    // Inside the button's border: the outer corners lie on it, the inner on the edge's.
    return [[item.width - 2, -1], [-1, item.height - 2], [item.width - 3, 0], [0, item.height - 3]]
      .map(([left, top]) => {
        const corner = element('span', 'corner');
        corner.style.left = left + 'px';
        corner.style.top = top + 'px';
        corner.style.background = mix;
        return corner;
      });
  }

  function mixColours(a, b) {
    const channel = (c, i) => parseInt(c.slice(1 + 2 * i, 3 + 2 * i), 16);
    const mixed = [0, 1, 2].map((i) => Math.round((channel(a, i) + channel(b, i)) / 2));
    return 'rgb(' + mixed.join(',') + ')';
  }

  function labelElement(item) {
    const e = element('div', 'item label');
    place(e, item);
    e.style.background = item.colour;
    e.style.color = show.button.text;
    e.style.fontSize = item.px + 'px';
    e.style.lineHeight = item.height + 'px';
    e.textContent = item.caption;
    if (item.clock) clocks.push({element: e, item: item});
    else spaceLikeThePlayer(e, item);
    reachable(e, item);
    return e;
  }

  function pictureElement(item) {
    let e;
    if (item.image >= 0) {
      e = element('img', 'item picture');
      e.src = show.images[item.image];
      e.alt = item.said;
      e.draggable = false;
    } else {
      e = element('div', 'item picture blank');
      e.style.background = show.blank.fill;
      e.style.borderColor = show.blank.frame;
      if (!item.focus) {
        e.setAttribute('role', 'img');
        e.setAttribute('aria-label', item.said);
      }
    }
    place(e, item);
    reachable(e, item);
    return e;
  }

  const makers = {button: buttonElement, label: labelElement, picture: pictureElement};

  let measure = null;
  function exactTextWidth(text, px) {
    if (!measure) measure = document.createElement('canvas').getContext('2d');
    measure.font = px + 'px QuomItem, "Liberation Serif", "Times New Roman", serif';
    return measure.measureText(text).width;
  }
  function textWidth(text, px) {
    return Math.round(exactTextWidth(text, px));
  }

  // The player advances its letters by whole pixels; a browser by fractions. The
  // difference is spread over the letters, so the caption covers what the player's does.
  function spaceLikeThePlayer(e, item) {
    const letters = [...item.caption].length;
    if (typeof item.advance !== 'number' || letters === 0) return;
    const spacing = (item.advance - exactTextWidth(item.caption, item.px)) / letters;
    if (Math.abs(spacing) > 0.01 && Math.abs(spacing) < item.px) e.style.letterSpacing = spacing + 'px';
  }

  // A clock label's text, by the rule every player follows: in the browser's language,
  // the time with seconds (its medium form) and the short date with the year in four
  // digits, with plain blanks.
  const clockForms = {
    time: new Intl.DateTimeFormat(undefined, {timeStyle: 'medium'}),
    date: new Intl.DateTimeFormat(undefined, {dateStyle: 'short'}),
  };
  function clockText(kind, when) {
    const parts = clockForms[kind].formatToParts(when);
    const text = parts.map((part) => (part.type === 'year' ? String(when.getFullYear()) : part.value));
    return text.join('').replace(/[\u00a0\u2009\u202f]/g, ' ');
  }

  function tickClocks() {
    const now = new Date();
    for (const clock of clocks) {
      const text = clockText(clock.item.clock, now);
      if (clock.element.textContent === text) continue;
      clock.element.textContent = text;
      clock.element.style.width = textWidth(text, clock.item.px) + kLabelBorders + 'px';
    }
  }

  function showPage(index) {
    clearInterval(clockTimer);
    clocks = [];
    const page = show.pages[index];
    const surface = element('div', 'page');
    surface.style.width = page.width + 'px';
    surface.style.height = page.height + 'px';
    surface.style.background = page.colour;
    // Drawn in the page's order, read (and walked with Tab) in reading order.
    const made = page.items.map((item, drawn) => {
      const e = makers[item.kind](item);
      e.dataset.name = item.name;
      e.style.zIndex = drawn + 1;
      e.addEventListener('click', (event) => {
        if (event.button === 0) queue(item);
      });
      return {e: e, read: item.read};
    });
    made.sort((a, b) => a.read - b.read);
    surface.append(...made.map((m) => m.e));
    stage.replaceChildren(surface);
    shown = index;
    fit();
    if (clocks.length) {
      tickClocks();
      clockTimer = setInterval(tickClocks, kClockTickMs);
    }
  }

  // The page an address names ("#second.qmx"), or the first page.
  function pageOfAddress() {
    let key = '';
    try {
      key = decodeURIComponent(location.hash.slice(1));
    } catch (e) {
      key = '';
    }
    return keys.has(key) ? keys.get(key) : show.first;
  }

  // Where a page of width x height lies in an area: scaled by the largest factor that
  // fits with the aspect kept, never below its own size, and centred. The same rule
  // as every player's.
  function fitPage(width, height, areaWidth, areaHeight) {
    const scale = Math.max(1, Math.min(areaWidth / width, areaHeight / height));
    const fitWidth = Math.round(width * scale);
    const fitHeight = Math.round(height * scale);
    return {
      scale: scale,
      left: Math.max(0, Math.trunc((areaWidth - fitWidth) / 2)),
      top: Math.max(0, Math.trunc((areaHeight - fitHeight) / 2)),
      width: fitWidth,
      height: fitHeight,
    };
  }

  // The button that asks for the whole screen, in the black around the page; where
  // the page leaves no room for it, it shows only while the keyboard is on it.
  const fullScreen = element('button', 'full-screen');
  fullScreen.type = 'button';
  fullScreen.lang = 'en';
  fullScreen.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      document.documentElement.requestFullscreen().catch((e) => note('full screen: ' + e.message));
    }
  });
  function placeFullScreen(at) {
    fullScreen.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    fullScreen.hidden = !document.fullscreenEnabled || ended;
    if (fullScreen.hidden) return;
    fullScreen.classList.remove('tucked');
    const room = 2 * 8;
    const right = at.areaWidth - at.left - at.width;
    const below = at.areaHeight - at.top - at.height;
    const fits = right >= fullScreen.offsetWidth + room || below >= fullScreen.offsetHeight + room;
    fullScreen.classList.toggle('tucked', !fits);
  }

  let fitted = null;
  function fit() {
    const surface = stage.querySelector('.page');
    if (!surface || ended) return;
    const page = show.pages[shown];
    const areaWidth = document.documentElement.clientWidth;
    const areaHeight = document.documentElement.clientHeight;
    const at = fitPage(page.width, page.height, areaWidth, areaHeight);
    stage.style.left = at.left + 'px';
    stage.style.top = at.top + 'px';
    stage.style.width = at.width + 'px';
    stage.style.height = at.height + 'px';
    surface.style.transform = at.scale === 1 ? '' : 'scale(' + at.scale + ')';
    // Whole factors draw every page pixel as a block of pixels; others smoothly.
    stage.classList.toggle('smooth', at.scale !== Math.floor(at.scale));
    fitted = at;
    placeFullScreen(Object.assign({areaWidth: areaWidth, areaHeight: areaHeight}, at));
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);

  window.addEventListener('hashchange', () => {
    if (ended) return;
    const index = pageOfAddress();
    if (index !== shown) showPage(index);
  });

  // Browsers let a page make sound only after a person has used it: the first press
  // anywhere opens the sound output.
  function unlockSound() {
    if (audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (Context) audio = new Context();
  }
  document.addEventListener('pointerdown', unlockSound, true);
  document.addEventListener('keydown', unlockSound, true);

  function beep() {
    unlockSound();
    if (!audio) return;
    audio.resume();
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 880;
    gain.gain.value = 0.05;
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.15);
  }

  // ---- The music: MIDI files played by a small synthesizer ----
  // The show carries each MIDI file as it is and, once, the instruments its music
  // plays: a sound font cut to them, as a table of zones (generators already combined)
  // and 16-bit samples. Notes are sample players with the zone's loop, pitch, volume
  // envelope, pan and filter; channels carry program, bank, volume, expression, pan,
  // pitch bend and the sustain pedal. Everything is scheduled ahead on the audio
  // clock, so the same code renders into an OfflineAudioContext.
  const kZone = {keyLow: 0, keyHigh: 1, velLow: 2, velHigh: 3, sample: 4, root: 5, tune: 6,
    scale: 7, attenuation: 8, pan: 9, delay: 10, attack: 11, hold: 12, decay: 13, sustain: 14,
    release: 15, loop: 16, exclusive: 17, cutoff: 18, q: 19, keyToHold: 20, keyToDecay: 21,
    modToCutoff: 22, modDelay: 23, modAttack: 24, modHold: 25, modDecay: 26, modSustain: 27,
    modRelease: 28};
  const kPercussionChannel = 9;
  const kPercussionBank = 128;
  // The whole music's level, as FluidSynth's default gain sets it.
  const kMusicGain = 0.2;
  // Sound fonts are voiced for synthesizers that apply 0.4 of a zone's attenuation,
  // as FluidSynth does.
  const kAttenuationShare = 0.4;
  // -100 dB: where an envelope counts as silent.
  const kSilent = 1e-5;

  function bytesOfDataUrl(url) {
    const text = atob(url.slice(url.indexOf(',') + 1));
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  let instruments = null;
  function loadInstruments() {
    if (instruments || !show.instruments || !show.instruments.length) return instruments;
    const bytes = bytesOfDataUrl(show.instruments[0]);
    const view = new DataView(bytes.buffer);
    const length = view.getUint32(4, true);
    const table = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + length)));
    const presets = new Map();
    for (const preset of table.presets) presets.set(preset.bank + ':' + preset.program, preset.zones);
    instruments = {presets: presets, samples: table.samples, view: view,
      pcmAt: 8 + length + ((8 + length) % 2), buffers: new WeakMap()};
    return instruments;
  }

  // The sample as an audio buffer of context, made once for each context.
  function sampleBuffer(context, index) {
    let made = instruments.buffers.get(context);
    if (!made) instruments.buffers.set(context, (made = new Map()));
    if (made.has(index)) return made.get(index);
    const [offset, frames, , , rate] = instruments.samples[index];
    const buffer = context.createBuffer(1, Math.max(frames, 1), rate);
    const data = buffer.getChannelData(0);
    const at = instruments.pcmAt + 2 * offset;
    for (let i = 0; i < frames; i++) data[i] = instruments.view.getInt16(at + 2 * i, true) / 32768;
    made.set(index, buffer);
    return buffer;
  }

  // The events of a standard MIDI file in time order (tracks side by side), each with
  // its time in seconds from the tempo changes before it.
  function readMidi(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const tracks = view.getUint16(10);
    const division = view.getUint16(12);
    const events = [];
    let at = 14;
    for (let track = 0; track < tracks && at + 8 <= bytes.length; track++) {
      const id = String.fromCharCode(...bytes.subarray(at, at + 4));
      const end = Math.min(bytes.length, at + 8 + view.getUint32(at + 4));
      at += 8;
      if (id !== 'MTrk') {
        at = end;
        track--;
        continue;
      }
      let tick = 0;
      let running = 0;
      const number = () => {
        let value = 0;
        for (let i = 0; i < 4 && at < end; i++) {
          const b = bytes[at++];
          value = value * 128 + (b & 0x7f);
          if (!(b & 0x80)) break;
        }
        return value;
      };
      while (at < end) {
        tick += number();
        let status = bytes[at++];
        if (status < 0x80) {
          status = running;
          at--;
        }
        if (status === 0xff) {
          const type = bytes[at++];
          const length = number();
          if (type === 0x51 && length === 3)
            events.push({tick: tick, order: events.length, tempo: (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2]});
          at += length;
          running = 0;
          if (type === 0x2f) break;
        } else if (status >= 0xf0) {
          at += number();
          running = 0;
        } else {
          running = status;
          const one = (status & 0xf0) === 0xc0 || (status & 0xf0) === 0xd0;
          events.push({tick: tick, order: events.length, status: status, a: bytes[at], b: one ? 0 : bytes[at + 1]});
          at += one ? 1 : 2;
        }
      }
      at = end;
    }
    events.sort((x, y) => x.tick - y.tick || x.order - y.order);
    let tempo = 500000;
    let lastTick = 0;
    let seconds = 0;
    for (const e of events) {
      seconds += ((e.tick - lastTick) * tempo) / (division * 1e6);
      lastTick = e.tick;
      e.time = seconds;
      if (e.tempo) tempo = e.tempo;
    }
    return events;
  }

  // 40 dB a decade of the controller's or velocity's share of 127, as the standard
  // modulators have it: the factor it makes the sound louder or quieter by.
  function concaveGain(value) {
    return value <= 0 ? 0 : Math.max(Math.pow(value / 127, 2), 0.0000158);
  }

  // The notes of the events, each with its channel's preset, start, end and the
  // channels' control changes over time.
  function playMidi(events) {
    const channels = [];
    for (let c = 0; c < 16; c++) {
      channels.push({program: 0, bank: c === kPercussionChannel ? kPercussionBank : 0,
        volume: 100, expression: 127, pan: 64, bend: 0, range: 2, rpn: [127, 127],
        pedal: false, held: [], levels: [{time: 0, value: concaveGain(100)}],
        bends: [{time: 0, value: 0}]});
    }
    const notes = [];
    const sounding = new Map();
    let last = 0;
    const release = (note, time) => {
      const channel = channels[note.channel];
      if (channel.pedal) channel.held.push(note);
      else note.end = time;
    };
    for (const e of events) {
      last = e.time;
      if (e.tempo) continue;
      const c = e.status & 0x0f;
      const channel = channels[c];
      const kind = e.status & 0xf0;
      const key = c * 128 + e.a;
      if (kind === 0x90 && e.b > 0) {
        const note = {channel: c, key: e.a, velocity: e.b, start: e.time, end: null,
          preset: channel.bank + ':' + channel.program, pan: channel.pan};
        notes.push(note);
        // A key struck again lets go of its sound before, pedal or not.
        for (const before of sounding.get(key) || []) before.end = e.time;
        channel.held = channel.held.filter((held) => {
          if (held.key !== e.a) return true;
          held.end = e.time;
          return false;
        });
        sounding.set(key, [note]);
      } else if (kind === 0x80 || kind === 0x90) {
        const list = sounding.get(key);
        if (list && list.length) release(list.shift(), e.time);
      } else if (kind === 0xc0) {
        channel.program = e.a;
      } else if (kind === 0xe0) {
        const value = ((e.b << 7) | e.a) - 8192;
        channel.bends.push({time: e.time, value: (value / 8192) * channel.range * 100});
      } else if (kind === 0xb0) {
        control(channel, e.a, e.b, e.time);
      }
    }
    for (const note of notes) if (note.end === null) note.end = last;
    return {notes: notes, channels: channels, length: last};
  }

  function control(channel, number, value, time) {
    if (number === 0) {
      if (channel.bank !== kPercussionBank) channel.bank = value;
    } else if (number === 7 || number === 11) {
      if (number === 7) channel.volume = value;
      else channel.expression = value;
      channel.levels.push({time: time, value: concaveGain(channel.volume) * concaveGain(channel.expression)});
    } else if (number === 10) {
      channel.pan = value;
    } else if (number === 64) {
      channel.pedal = value >= 64;
      if (!channel.pedal) {
        for (const note of channel.held) note.end = time;
        channel.held = [];
      }
    } else if (number === 101 || number === 100) {
      channel.rpn[number === 101 ? 0 : 1] = value;
    } else if (number === 6 && channel.rpn[0] === 0 && channel.rpn[1] === 0) {
      channel.range = value;  // the pitch bend's range, in semitones
    }
  }

  function seconds(timecents) {
    return timecents <= -12000 ? 0 : Math.pow(2, timecents / 1200);
  }

  // The volume envelope of a zone for a note: its phases, and its level at any time
  // after the note starts (linear attack, decay and release linear in decibels).
  function envelope(zone, key, peak) {
    const e = {peak: peak, delay: seconds(zone[kZone.delay]), attack: seconds(zone[kZone.attack]),
      hold: seconds(zone[kZone.hold] + zone[kZone.keyToHold] * (60 - key)),
      decay: seconds(zone[kZone.decay] + zone[kZone.keyToDecay] * (60 - key)),
      sustain: Math.min(zone[kZone.sustain], 1000), release: seconds(zone[kZone.release])};
    e.decayEnd = e.delay + e.attack + e.hold + (e.decay * e.sustain) / 1000;
    e.level = (t) => {
      if (t < e.delay) return 0;
      if (t < e.delay + e.attack) return (peak * (t - e.delay)) / e.attack;
      const decaying = t - e.delay - e.attack - e.hold;
      if (decaying <= 0) return peak;
      const dropped = Math.min(decaying / Math.max(e.decay, 1e-6), e.sustain / 1000) * 1000;
      return peak * Math.pow(10, -dropped / 200);
    };
    return e;
  }

  // Schedules the envelope on gain from start, let go at end; returns when it is silent.
  function scheduleEnvelope(gain, e, start, end) {
    const g = gain.gain;
    const held = end - start;
    g.setValueAtTime(0, start);
    const attackEnd = e.delay + e.attack;
    if (e.delay > 0) g.setValueAtTime(0, start + Math.min(e.delay, held));
    if (held > e.delay) {
      g.linearRampToValueAtTime(e.level(Math.min(attackEnd, held)), start + Math.min(attackEnd, held));
      const holdEnd = attackEnd + e.hold;
      if (held > holdEnd) g.setValueAtTime(e.peak, start + holdEnd);
      if (held > holdEnd && e.decayEnd > holdEnd) {
        const t = Math.min(e.decayEnd, held);
        g.exponentialRampToValueAtTime(Math.max(e.level(t), kSilent * e.peak), start + t);
      }
    }
    const from = e.level(held);
    g.setValueAtTime(from, end);
    if (from <= 0) return end;
    // The release falls 100 dB in its time; from a lower level it is done sooner.
    const dropped = -20 * Math.log10(from / e.peak);
    const length = Math.max((e.release * (100 - Math.min(dropped, 100))) / 100, 0.001);
    g.exponentialRampToValueAtTime(kSilent * e.peak, end + length);
    g.setValueAtTime(0, end + length);
    return end + length;
  }

  // The filter's cutoff over a note, moved by the modulation envelope (linear attack,
  // decay and release between 0 and 1 of its reach).
  function scheduleCutoff(frequency, zone, start, end, stop) {
    const reach = zone[kZone.modToCutoff];
    const hertz = (share) => Math.min(20000, 8.176 * Math.pow(2, (zone[kZone.cutoff] + reach * share) / 1200));
    const delay = seconds(zone[kZone.modDelay]);
    const attack = seconds(zone[kZone.modAttack]);
    const hold = seconds(zone[kZone.modHold]);
    const sustain = 1 - zone[kZone.modSustain] / 1000;
    const decay = seconds(zone[kZone.modDecay]) * (1 - sustain);
    const share = (t) => {
      if (t < delay) return 0;
      if (t < delay + attack) return (t - delay) / attack;
      if (t < delay + attack + hold) return 1;
      const d = t - delay - attack - hold;
      return d < decay ? 1 - d / Math.max(decay, 1e-6) * (1 - sustain) : sustain;
    };
    const held = end - start;
    frequency.setValueAtTime(hertz(0), start);
    for (const t of [delay, delay + attack, delay + attack + hold, delay + attack + hold + decay]) {
      if (t >= held) break;
      frequency.linearRampToValueAtTime(hertz(share(t)), start + t);
    }
    const from = share(held);
    frequency.linearRampToValueAtTime(hertz(from), end);
    const release = seconds(zone[kZone.modRelease]) * from;
    frequency.linearRampToValueAtTime(hertz(0), Math.min(stop, end + release) + 1e-4);
  }

  function values(list, from, to) {
    let i = 0;
    while (i + 1 < list.length && list[i + 1].time <= from) i++;
    const out = [{time: from, value: list[i].value}];
    for (i++; i < list.length && list[i].time < to; i++) out.push(list[i]);
    return out;
  }

  // The music from offset seconds of it on context, with its time 0 at when: the
  // channels' volumes are scheduled here, the notes by scheduleNotes as the time for
  // them nears.
  function scheduleMusic(context, music, offset, when) {
    const out = context.createGain();
    out.gain.value = kMusicGain;
    out.connect(context.destination);
    const at = (t) => when + t - offset;
    const buses = music.channels.map((channel) => {
      const bus = context.createGain();
      for (const step of values(channel.levels, offset, Infinity))
        bus.gain.setValueAtTime(step.value, Math.max(when, at(step.time)));
      bus.connect(out);
      return bus;
    });
    let next = 0;
    while (next < music.notes.length && music.notes[next].start < offset) next++;
    return {context: context, music: music, at: at, buses: buses, output: out, next: next,
      sources: new Set(), exclusive: new Map()};
  }

  // Schedules the notes that start before until (seconds of the music); returns
  // whether notes are left.
  function scheduleNotes(state, until) {
    const notes = state.music.notes;
    for (; state.next < notes.length && notes[state.next].start < until; state.next++) {
      const note = notes[state.next];
      const zones = instruments.presets.get(note.preset) || [];
      for (const zone of zones) {
        if (note.key < zone[kZone.keyLow] || note.key > zone[kZone.keyHigh] ||
            note.velocity < zone[kZone.velLow] || note.velocity > zone[kZone.velHigh])
          continue;
        const voice = scheduleVoice(state, note, zone);
        state.sources.add(voice.source);
        voice.source.onended = () => state.sources.delete(voice.source);
        if (zone[kZone.exclusive] > 0) silenceClass(state, note, zone[kZone.exclusive], voice);
      }
    }
    return state.next < notes.length;
  }

  // A note of an exclusive class (an open and a closed hi-hat) cuts the class's notes
  // sounding on its channel short.
  function silenceClass(state, note, kind, voice) {
    const key = note.channel + ':' + kind;
    const start = state.at(note.start);
    const kept = [];
    for (const other of state.exclusive.get(key) || []) {
      if (other.note === note) {
        kept.push(other);
      } else if (other.stop > start) {
        other.gain.gain.cancelAndHoldAtTime(start);
        other.gain.gain.linearRampToValueAtTime(0, start + 0.005);
        other.source.stop(start + 0.006);
      }
    }
    kept.push(voice);
    state.exclusive.set(key, kept);
  }

  function scheduleVoice(state, note, zone) {
    const context = state.context;
    const at = state.at;
    const buffer = sampleBuffer(context, zone[kZone.sample]);
    const [, , loopStart, loopEnd, rate] = instruments.samples[zone[kZone.sample]];
    const source = context.createBufferSource();
    source.buffer = buffer;
    const cents = (note.key - zone[kZone.root]) * zone[kZone.scale] + zone[kZone.tune];
    source.playbackRate.value = Math.pow(2, cents / 1200);
    if ((zone[kZone.loop] === 1 || zone[kZone.loop] === 3) && loopEnd > loopStart) {
      source.loop = true;
      source.loopStart = loopStart / rate;
      source.loopEnd = loopEnd / rate;
    }
    const peak = Math.pow(10, (-kAttenuationShare * zone[kZone.attenuation]) / 200) *
      concaveGain(note.velocity);
    const gain = context.createGain();
    const start = at(note.start);
    const stop = scheduleEnvelope(gain, envelope(zone, note.key, peak), start, at(note.end));
    const bends = state.music.channels[note.channel].bends;
    for (const step of values(bends, note.start, note.end + (stop - at(note.end))))
      source.detune.setValueAtTime(step.value, Math.max(start, at(step.time)));
    let last = source;
    if (zone[kZone.cutoff] < 13500 || zone[kZone.modToCutoff] !== 0) {
      const filter = context.createBiquadFilter();
      filter.type = 'lowpass';
      filter.Q.value = zone[kZone.q] / 10;
      scheduleCutoff(filter.frequency, zone, start, at(note.end), stop);
      last.connect(filter);
      last = filter;
    }
    const pan = context.createStereoPanner();
    pan.pan.value = Math.max(-1, Math.min(1, (zone[kZone.pan] + ((note.pan - 64) / 64) * 500) / 500));
    last.connect(gain).connect(pan).connect(state.buses[note.channel]);
    source.start(start);
    source.stop(stop);
    return {note: note, source: source, gain: gain, stop: stop};
  }

  // What a MIDI file plays, read once.
  const musicRead = new Map();
  function musicOf(index) {
    if (!musicRead.has(index)) musicRead.set(index, playMidi(readMidi(bytesOfDataUrl(show.music[index]))));
    return musicRead.get(index);
  }

  // Renders a MIDI file of the show to the end of its last note into an
  // OfflineAudioContext: the samples it plays, for whoever compares them.
  function renderMusic(index, sampleRate) {
    loadInstruments();
    const music = musicOf(index);
    let length = music.length;
    for (const note of music.notes) length = Math.max(length, note.end);
    const context = new OfflineAudioContext(2, Math.ceil((length + 2) * sampleRate), sampleRate);
    scheduleNotes(scheduleMusic(context, music, 0, 0), Infinity);
    return context.startRendering();
  }

  // The live music's notes are scheduled this far ahead of the audio clock, every
  // quarter second: far enough for a page whose timers a busy or hidden tab slows.
  const kMusicAhead = 2;
  const kMusicTick = 250;

  function startMusic(index, offset) {
    unlockSound();
    if (!audio || !loadInstruments()) return;
    audio.resume();
    const when = audio.currentTime + 0.05;
    const state = scheduleMusic(audio, musicOf(index), offset, when);
    const more = () => scheduleNotes(state, offset + audio.currentTime - when + kMusicAhead);
    const record = {index: index, offset: offset, when: when, state: state, timer: 0};
    playing = record;
    if (more()) {
      record.timer = setInterval(() => {
        if (!more()) clearInterval(record.timer);
      }, kMusicTick);
    }
  }

  // Stops the music; returns where in it it stopped, in seconds.
  function stopMusic() {
    if (!playing) return 0;
    clearInterval(playing.timer);
    for (const source of playing.state.sources) source.stop();
    playing.state.output.disconnect();
    const at = playing.offset + Math.max(0, audio.currentTime - playing.when);
    playing = null;
    return at;
  }

  // A message over the page, which the keyboard and screen readers are taken into
  // and, when it is closed, back to where they were.
  let boxes = 0;
  function showBox(text, closed) {
    const shade = element('div', 'box-shade');
    const box = element('div', 'box');
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    const words = element('p');
    words.id = 'box-words-' + ++boxes;
    words.textContent = text;
    box.setAttribute('aria-labelledby', words.id);
    const ok = element('button');
    ok.type = 'button';
    ok.lang = 'en';
    ok.textContent = 'OK';
    const before = document.activeElement;
    const surface = stage.querySelector('.page');
    if (surface) surface.inert = true;
    ok.addEventListener('click', () => {
      shade.remove();
      box.remove();
      if (surface && !stage.querySelector('.box')) surface.inert = false;
      if (before && before !== document.body && before.isConnected) before.focus({preventScroll: true});
      closed();
    });
    // The box is all the keyboard reaches while it is open.
    box.addEventListener('keydown', (event) => {
      if (event.key === 'Tab') {
        event.preventDefault();
        ok.focus();
      }
    });
    box.append(words, ok);
    stage.append(shade, box);
    ok.focus();
  }

  function listed(lines) {
    const kept = lines.slice(0, kListedLines);
    if (lines.length > kListedLines) kept.push('... and ' + (lines.length - kListedLines) + ' more');
    return kept.join('\n');
  }

  function queue(item) {
    if (ended || !item.action) return;
    jobs.push({source: item.name, action: item.action});
    if (running) return;
    running = true;
    setTimeout(nextJob, 0);
  }

  function nextJob() {
    if (ended) return;
    job = jobs.shift();
    if (!job) {
      running = false;
      return;
    }
    job.failures = [];
    job.at = 0;
    if (job.action.problems) {
      note('the action of ' + job.source + ' was not carried out');
      events.push('failure');
      showBox('The action of ' + job.source + ' was not carried out:\n' + listed(job.action.problems),
              nextJob);
      return;
    }
    step();
  }

  // Runs the statements until one waits; the waiting one calls resume when done.
  function step() {
    const current = job;
    const statements = current.action.statements;
    while (current.at < statements.length && !ended) {
      const statement = statements[current.at++];
      let waiting = false;
      const resume = () => {
        if (waiting && job === current && !ended) {
          waiting = false;
          setTimeout(step, 0);
        }
      };
      waiting = carryOut(statement, resume) === true;
      if (waiting || ended) return;
    }
    if (!ended) finishJob();
  }

  function finishJob() {
    if (!job.failures.length) {
      nextJob();
      return;
    }
    events.push('failure');
    showBox('Some of the action of ' + job.source + ' failed:\n' + listed(job.failures), nextJob);
  }

  function fail(statement, why) {
    const line = statement.text + ': ' + why;
    job.failures.push(line);
    note(line);
  }

  function playSound(statement, resume) {
    sound.pause();
    if (pendingSound) pendingSound();
    pendingSound = null;
    sound.src = show.sounds[statement.sound];
    if (!resume) {
      sound.play().catch((e) => note(statement.text + ': ' + e.message));
      return false;
    }
    // The statements after WaitWav go on when the sound is over, ends early because
    // another took its place, or cannot be played.
    const done = () => {
      sound.removeEventListener('ended', done);
      sound.removeEventListener('error', broken);
      if (pendingSound === done) pendingSound = null;
      resume();
    };
    const broken = () => {
      fail(statement, 'cannot be played here');
      done();
    };
    pendingSound = done;
    sound.addEventListener('ended', done);
    sound.addEventListener('error', broken);
    sound.play().catch((e) => {
      if (pendingSound === done) {
        fail(statement, e.message);
        done();
      }
    });
    return true;
  }

  // Each returns true when the statements after it wait for it to call resume.
  const handlers = {
    page(statement) {
      events.push('page:' + statement.file);
      showPage(statement.page);
      const address = '#' + encodeURIComponent(show.pages[statement.page].key);
      if (location.hash !== address) location.hash = address;
      return false;
    },
    message(statement, resume) {
      events.push('message:' + statement.message);
      showBox(statement.message, resume);
      return true;
    },
    beep() {
      events.push('beep');
      beep();
      return false;
    },
    wait(statement, resume) {
      events.push('wait:' + statement.ms);
      setTimeout(resume, statement.ms);
      return true;
    },
    wav(statement) {
      events.push('wav:' + statement.file);
      return playSound(statement, null);
    },
    waitwav(statement, resume) {
      events.push('waitwav:' + statement.file);
      return playSound(statement, resume);
    },
    midi(statement) {
      events.push('midi:' + statement.file);
      stopMusic();
      paused = null;
      try {
        startMusic(statement.music, 0);
      } catch (e) {
        note(statement.text + ': ' + e.message);
      }
      return false;
    },
    pausemidi() {
      events.push('pausemidi');
      // A second PauseMidi carries on where the first stopped.
      if (paused) {
        startMusic(paused.index, paused.at);
        paused = null;
      } else if (playing) {
        const index = playing.index;
        paused = {index: index, at: stopMusic()};
      }
      return false;
    },
    stopmidi() {
      events.push('stopmidi');
      stopMusic();
      paused = null;
      return false;
    },
    exit() {
      events.push('exit');
      end();
      return false;
    },
    desktop(statement) {
      events.push('desktop-only:' + statement.name);
      note(statement.text + ': works only in the desktop packages; not carried out here');
      return false;
    },
    skip(statement) {
      events.push('skipped:' + statement.name);
      note(statement.text + ': ' + statement.why + '; skipped');
      return false;
    },
    fail(statement) {
      fail(statement, statement.why);
      return false;
    },
  };

  function carryOut(statement, resume) {
    return handlers[statement.do](statement, resume);
  }

  function end() {
    ended = true;
    jobs.length = 0;
    running = false;
    clearInterval(clockTimer);
    sound.pause();
    stopMusic();
    const words = element('p', 'ended');
    words.lang = 'en';
    words.textContent = 'The presentation has ended.';
    stage.replaceChildren(words);
    stage.removeAttribute('style');
    stage.classList.add('over');
    fullScreen.hidden = true;
  }

  window.quomPlayer = {
    events: events,
    busy: () => running,
    shownPage: () => (ended ? null : show.pages[shown].key),
    clockText: clockText,
    fitPage: fitPage,
    fitted: () => fitted,
    renderMusic: renderMusic,
    musicVoices: () => (playing ? playing.state.sources.size : 0),
    // The notes a MIDI file of the show plays: [channel, key, start, end, preset].
    musicNotes: (index) => musicOf(index).notes.map((n) => [n.channel, n.key, n.start, n.end, n.preset]),
  };

  const start = () => {
    stage.style.setProperty('--focus', show.button.focus);
    document.body.append(fullScreen);
    showPage(pageOfAddress());
    // When the first page has been drawn, for whoever measures how long that took.
    requestAnimationFrame(() => setTimeout(() => performance.mark('quom-page-drawn'), 0));
  };
  if (document.fonts && document.fonts.load) {
    document.fonts.load('13px QuomItem').then(start, start);
  } else {
    start();
  }
})();
