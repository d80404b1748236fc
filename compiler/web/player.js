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
  const music = new Audio();
  let musicPaused = false;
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

  function buttonElement(item) {
    const look = show.button;
    const e = element('div', 'item button');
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
    e.append(edge, caption);
    return e;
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
    return e;
  }

  function pictureElement(item) {
    let e;
    if (item.image >= 0) {
      e = element('img', 'item picture');
      e.src = show.images[item.image];
      e.alt = '';
      e.draggable = false;
    } else {
      e = element('div', 'item picture blank');
      e.style.background = show.blank.fill;
      e.style.borderColor = show.blank.frame;
    }
    place(e, item);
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
    for (const item of page.items) {
      const e = makers[item.kind](item);
      e.dataset.name = item.name;
      e.addEventListener('click', (event) => {
        if (event.button === 0) queue(item);
      });
      surface.append(e);
    }
    stage.replaceChildren(surface);
    shown = index;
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

  function showBox(text, closed) {
    const shade = element('div', 'box-shade');
    const box = element('div', 'box');
    box.setAttribute('role', 'alertdialog');
    const words = element('p');
    words.textContent = text;
    const ok = element('button');
    ok.type = 'button';
    ok.textContent = 'OK';
    ok.addEventListener('click', () => {
      shade.remove();
      box.remove();
      closed();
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
      music.pause();
      music.src = show.music[statement.music];
      music.loop = false;
      musicPaused = false;
      music.play().catch((e) => note(statement.text + ': ' + e.message));
      return false;
    },
    pausemidi() {
      events.push('pausemidi');
      if (!music.src) return false;
      // A second PauseMidi carries on where the first stopped.
      if (musicPaused) {
        music.play().catch(() => {});
      } else {
        music.pause();
      }
      musicPaused = !musicPaused;
      return false;
    },
    stopmidi() {
      events.push('stopmidi');
      music.pause();
      music.removeAttribute('src');
      music.load();
      musicPaused = false;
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
    music.pause();
    const words = element('p', 'ended');
    words.textContent = 'The presentation has ended.';
    stage.replaceChildren(words);
  }

  window.quomPlayer = {
    events: events,
    busy: () => running,
    shownPage: () => (ended ? null : show.pages[shown].key),
    clockText: clockText,
  };

  const start = () => {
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
