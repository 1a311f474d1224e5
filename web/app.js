// SPDX-License-Identifier: MIT
// The page of cogen: the inputs as texts into the WebAssembly module (cogen.js,
// the model and its property library with the C API of web/Bindings.h), its
// numbers and messages out, formatted by the module too (printf's %g, %.17g,
// %.2f, the shortest round trip); this script only places them and draws the
// diagrams and the sweep as SVG. The link carries the inputs:
//   index.html#tur_t=400&tur_p=40&cdr_p=0.1&stx_t=120
// (and eta_hp, eta_lp, points, full=1, range=if97 where they differ from the
// defaults).
//
// Two modes for checks: index.html?harness runs the cases of harness-cases.js
// (beside the page, written by the check) through the page's inputs and
// writes what the page shows into <pre id="harness-output">; index.html?bench
// times the exported function over 2000 cases into <pre id="bench-output">.
'use strict';

(function () {
  const INPUTS = ['tur_t', 'tur_p', 'cdr_p', 'stx_t', 'eta_hp', 'eta_lp'];
  const STATE_COUNT = 7;
  const QUANTITY_COUNT = 5;
  const KIND = ['actual', 'isentropic', 'actual', 'isentropic', 'actual', 'liquid', 'liquid'];
  const DEFAULT_POINTS = 20;
  const MAX_POINTS = 1000;
  const SVGNS = 'http://www.w3.org/2000/svg';

  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  let M = null; // the module
  let saturation = null; // rows of the saturation line, computed once
  let qualities = null;
  let sweepKey = null;
  let sweepCsv = '';
  let defaults = {};

  // -- The module ------------------------------------------------------------
  function text(pointer, size) {
    const heap = M.HEAPU8;
    if (size === undefined) {
      size = 0;
      while (heap[pointer + size] !== 0) size++;
    }
    return decoder.decode(heap.subarray(pointer, pointer + size));
  }
  let scratch = new Uint8Array(256); // an input's UTF-8 bytes, on their way into the module
  function setInput(index, value) {
    if (value.length * 3 > scratch.length) scratch = new Uint8Array(value.length * 3);
    const size = encoder.encodeInto(value, scratch).written;
    const room = M._cogen_web_input(index, size);
    M.HEAPU8.set(scratch.subarray(0, size), room);
  }
  const g = (value, precision) => text(M._cogen_web_format(value, 0, precision === undefined ? 6 : precision));
  const f = (value, precision) => text(M._cogen_web_format(value, 1, precision));
  const shortest = (value) => text(M._cogen_web_format(value, 2, 0));
  // The report's texts, the model's (cogen_web_report): part, row, column.
  const report = (part, row, column) => text(M._cogen_web_report(part, row || 0, column || 0));
  const range = (n) => Array.from({ length: n }, (_, i) => i);
  const label = (k) => report(4, k);
  function rows(count, width) {
    const start = M._cogen_web_curve() / 8;
    const all = M.HEAPF64.subarray(start, start + count * width);
    const out = [];
    for (let i = 0; i < count; i++) out.push(Array.from(all.subarray(i * width, (i + 1) * width)));
    return out;
  }
  function errorLine() {
    return text(M._cogen_web_error(), M._cogen_web_error_size());
  }

  // What the model gives for the texts in the inputs.
  function compute(texts, if97) {
    M._cogen_web_range(if97 ? 1 : 0);
    texts.forEach((value, i) => setInput(i, value));
    const limits = { status: M._cogen_web_evaluate(1) };
    if (limits.status === 0) {
      limits.lo = M._cogen_web_result(2);
      limits.hi = M._cogen_web_result(3);
    } else {
      limits.error = errorLine();
      limits.hint = text(M._cogen_web_error_hint());
      limits.input = M._cogen_web_error_input();
    }
    const c = { status: M._cogen_web_evaluate(0), limits: limits };
    if (c.status === 0) {
      c.quantities = [0, 1].map((q) => M._cogen_web_result(q)); // a, b
      c.states = range(STATE_COUNT).map((k) => [0, 1, 2, 3, 4, 5].map((field) => M._cogen_web_state(k, field)));
    } else {
      c.error = errorLine();
      c.hint = text(M._cogen_web_error_hint());
      c.input = M._cogen_web_error_input();
    }
    c.values = INPUTS.map((_, i) => M._cogen_web_value(i));
    return c;
  }

  // -- The page --------------------------------------------------------------
  const fields = {};
  function readHash() {
    const values = {};
    const hash = location.hash.replace(/^#/, '');
    if (!hash) return values;
    for (const pair of hash.split('&')) {
      const at = pair.indexOf('=');
      if (at < 0) continue;
      const key = pair.slice(0, at);
      let value = pair.slice(at + 1);
      try {
        value = decodeURIComponent(value);
      } catch (e) {
        // a malformed escape: the text as it stands
      }
      values[key] = value;
    }
    return values;
  }
  function applyHash() {
    const values = readHash();
    for (const key of INPUTS) fields[key].value = key in values ? values[key] : defaults[key];
    $('points').value = 'points' in values ? values.points : String(DEFAULT_POINTS);
    $('full').checked = values.full === '1';
    $('if97').checked = values.range === 'if97';
  }
  function writeHash() {
    const pairs = [];
    for (const key of INPUTS) {
      const value = fields[key].value;
      if (key.startsWith('eta_') && value === defaults[key]) continue;
      pairs.push(key + '=' + encodeURIComponent(value));
    }
    if ($('points').value !== String(DEFAULT_POINTS)) pairs.push('points=' + encodeURIComponent($('points').value));
    if ($('full').checked) pairs.push('full=1');
    if ($('if97').checked) pairs.push('range=if97');
    const hash = '#' + pairs.join('&');
    if (location.hash !== hash) history.replaceState(null, '', hash);
  }

  function setMessage(element, message) {
    if (element.textContent !== message) element.textContent = message;
  }

  // A shell word as typed: quoted when it is not plain.
  function word(value) {
    return /^[A-Za-z0-9_.+\-]+$/.test(value) ? value : "'" + value.replace(/'/g, "'\\''") + "'";
  }

  // The options of cogen and cogen-sweep: the range when it is the whole of
  // IAPWS-IF97, the efficiencies whose texts differ from the default, each
  // followed by a blank.
  function modelOptions(texts) {
    let options = $('if97').checked ? '--range if97 ' : '';
    if (texts[4] !== defaults.eta_hp) options += '--eta-hp ' + word(abbreviated(texts[4])) + ' ';
    if (texts[5] !== defaults.eta_lp) options += '--eta-lp ' + word(abbreviated(texts[5])) + ' ';
    return options;
  }

  // An input's text as a message or the command shows it: a text longer
  // than LONGEST_SHOWN characters by its first SHOWN_OF_LONG and an
  // ellipsis (laying out a message that repeats an input of 100,000
  // characters would hold the page for seconds; the link keeps it whole).
  const LONGEST_SHOWN = 200;
  const SHOWN_OF_LONG = 40;
  function isLong(value) {
    return value.length > LONGEST_SHOWN && Array.from(value).length > LONGEST_SHOWN;
  }
  function abbreviated(value) {
    return isLong(value) ? Array.from(value).slice(0, SHOWN_OF_LONG).join('') + '…' : value;
  }
  // A message with the long inputs it quotes abbreviated, each followed by
  // its length.
  function messageShown(message, texts) {
    for (const value of texts) {
      if (!isLong(value)) continue;
      const quoted = "'" + value + "'";
      const at = message.indexOf(quoted);
      if (at >= 0) {
        message = message.slice(0, at) + "'" + abbreviated(value) + "' (" + Array.from(value).length + ' characters)' +
          message.slice(at + quoted.length);
      }
    }
    return message;
  }

  // Computes the case of the inputs and shows it; quick leaves the charts
  // and the link as they are (the checks' many cases).
  function update(quick) {
    const texts = INPUTS.map((key) => fields[key].value);
    const if97 = $('if97').checked;
    const c = compute(texts, if97);
    const full = $('full').checked;
    for (const element of document.querySelectorAll('.default-range')) element.hidden = if97;
    for (const element of document.querySelectorAll('.if97-range')) element.hidden = !if97;

    // Messages beside the inputs they concern.
    const messages = {};
    const place = (input, message) => {
      const key = input >= 0 ? INPUTS[input] : 'case';
      if (!(key in messages)) messages[key] = message;
    };
    if (c.status !== 0) place(c.input, messageShown(c.error, texts) + c.hint);
    if (c.limits.status !== 0 && c.limits.error !== c.error) {
      place(c.limits.input, messageShown(c.limits.error, texts) + c.limits.hint);
    }
    for (const key of INPUTS) {
      const message = messages[key] || '';
      setMessage($(key + '-message'), message);
      if (message) fields[key].setAttribute('aria-invalid', 'true');
      else fields[key].removeAttribute('aria-invalid');
    }
    setMessage($('case-message'), messages.case || '');

    // The limits, as cogen --limits prints them.
    const limitsShown = c.limits.status === 0;
    $('lo').textContent = limitsShown ? g(c.limits.lo, 17) : '—';
    $('hi').textContent = limitsShown ? g(c.limits.hi, 17) : '—';
    // The inlet's saturation temperature also while another input refuses
    // the limits.
    const inletTsat = limitsShown ? c.limits.hi : M._cogen_web_saturation_temperature(c.values[1]);
    $('tur_tsat-hint').textContent = Number.isNaN(inletTsat) ? '…' : g(inletTsat);
    $('tur_tsat-hint-if97').textContent = $('tur_tsat-hint').textContent;

    // a and b, as cogen prints them or in full.
    const computed = c.status === 0;
    const number = (value) => (full ? shortest(value) : g(value));
    $('a').textContent = computed ? number(c.quantities[0]) : '—';
    $('b').textContent = computed ? number(c.quantities[1]) : '—';
    $('command-intro').textContent = computed ? 'As printed by' : 'As refused by';
    $('command').textContent = 'cogen ' + modelOptions(texts) + texts.slice(0, 4).map((value) => word(abbreviated(value))).join(' ');

    renderTable(c);
    if (quick === true) return c;
    writeHash(); // the link first: it carries the case even if a chart fails
    renderDiagrams(c);
    renderSweep(texts, c);
    return c;
  }

  // -- The table, as cogen-report's text table -------------------------------
  function buildTables() {
    const body = $('states').tBodies[0];
    for (const k of range(STATE_COUNT)) {
      const row = body.insertRow();
      const head = document.createElement('th');
      head.scope = 'row';
      head.textContent = label(k);
      row.appendChild(head);
      row.insertCell().textContent = report(5, k);
      for (let i = 0; i < 5; i++) row.insertCell().className = 'number';
    }
    const quantities = $('quantities').tBodies[0];
    for (const q of range(QUANTITY_COUNT)) {
      const row = quantities.insertRow();
      const head = document.createElement('th');
      head.scope = 'row';
      head.textContent = report(6, q);
      row.appendChild(head);
      row.insertCell().className = 'number';
    }
  }
  function renderTable(c) {
    const computed = c.status === 0;
    const body = $('states').tBodies[0];
    for (const k of range(STATE_COUNT)) {
      for (let i = 0; i < 5; i++) body.rows[k].cells[i + 2].textContent = computed ? report(1, k, i) : '—';
    }
    const quantities = $('quantities').tBodies[0];
    for (const q of range(QUANTITY_COUNT)) quantities.rows[q].cells[1].textContent = computed ? report(2, q) : '—';
    $('states-caption').textContent = computed ? report(0, 0) + '; ' + report(0, 1) : 'No states: the case is refused.';
  }

  // -- SVG -------------------------------------------------------------------
  function svgNode(parent, tag, attributes, content) {
    const element = document.createElementNS(SVGNS, tag);
    for (const name in attributes) element.setAttribute(name, attributes[name]);
    if (content !== undefined) element.textContent = content;
    parent.appendChild(element);
    return element;
  }
  function clearSvg(svg) {
    while (svg.lastChild && svg.lastChild.nodeName !== 'title') svg.removeChild(svg.lastChild);
  }
  // Round steps of 1, 2 or 5 times a power of ten: about count ticks. A
  // range narrower than the doubles can step through (a few ulps wide, far
  // from zero) gets the ticks that differ; never more than a few dozen.
  function ticks(lo, hi, count) {
    const raw = (hi - lo) / count;
    if (!(raw > 0) || !Number.isFinite(raw)) return [];
    const power = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw);
    const out = [];
    const first = Math.ceil(lo / step);
    for (let i = 0; i <= count + 1; i++) {
      const t = (first + i) * step + 0; // never -0
      if (t > hi + step * 1e-9) break;
      if (out.length === 0 || t > out[out.length - 1]) out.push(t);
    }
    return out;
  }
  // The ticks with their labels (%g), each label once: on a range narrower
  // than the labels' six digits, neighbouring ticks would read the same.
  function labelledTicks(lo, hi, count) {
    const out = [];
    for (const t of ticks(lo, hi, count)) {
      const label = g(t);
      if (out.length === 0 || out[out.length - 1][1] !== label) out.push([t, label]);
    }
    return out;
  }
  // A frame: the plot area of a viewBox, its scales, axes, grid and labels.
  function frame(svg, box, xRange, yRange, labels) {
    const width = Number(svg.viewBox.baseVal.width);
    const height = Number(svg.viewBox.baseVal.height);
    const area = { left: box[0], top: box[1], right: width - box[2], bottom: height - box[3] };
    const x = (v) => area.left + ((v - xRange[0]) / (xRange[1] - xRange[0])) * (area.right - area.left);
    const y = (v) => area.bottom - ((v - yRange[0]) / (yRange[1] - yRange[0])) * (area.bottom - area.top);
    const grid = svgNode(svg, 'g', { class: 'grid' });
    const axis = svgNode(svg, 'g', { class: 'axis' });
    for (const [t, label] of labelledTicks(xRange[0], xRange[1], labels.xTicks || 6)) {
      svgNode(grid, 'line', { x1: x(t), x2: x(t), y1: area.top, y2: area.bottom });
      svgNode(axis, 'text', { x: x(t), y: area.bottom + 14, 'text-anchor': 'middle' }, label);
    }
    for (const [t, label] of labelledTicks(yRange[0], yRange[1], labels.yTicks || 6)) {
      svgNode(grid, 'line', { x1: area.left, x2: area.right, y1: y(t), y2: y(t) });
      svgNode(axis, 'text', { x: area.left - 5, y: y(t) + 4, 'text-anchor': 'end' }, label);
    }
    svgNode(axis, 'rect', {
      class: 'border', x: area.left, y: area.top, width: area.right - area.left, height: area.bottom - area.top,
    });
    svgNode(axis, 'text', { class: 'label', x: (area.left + area.right) / 2, y: height - 6, 'text-anchor': 'middle' },
      labels.x);
    svgNode(axis, 'text', {
      class: 'label', transform: 'rotate(-90)', x: -(area.top + area.bottom) / 2, y: 12, 'text-anchor': 'middle',
    }, labels.y);
    const id = svg.id + '-clip';
    const clip = svgNode(svgNode(svg, 'defs', {}), 'clipPath', { id: id });
    svgNode(clip, 'rect', { x: area.left, y: area.top, width: area.right - area.left, height: area.bottom - area.top });
    const plot = svgNode(svg, 'g', { 'clip-path': 'url(#' + id + ')' });
    return { x: x, y: y, area: area, plot: plot, svg: svg };
  }
  // A line through points; where a run of them lies outside the area, only
  // its ends are kept (the line leaves and enters the area as before).
  function polyline(parent, points, cls, area) {
    let kept = points;
    if (area) {
      const outside = (p) => p[0] < area.left || p[0] > area.right || p[1] < area.top || p[1] > area.bottom;
      kept = points.filter((p, i) => !outside(p) || (i > 0 && !outside(points[i - 1])) ||
        (i + 1 < points.length && !outside(points[i + 1])));
    }
    if (kept.length < 2) return;
    let text = '';
    for (const p of kept) text += (Math.round(p[0] * 10) / 10) + ',' + (Math.round(p[1] * 10) / 10) + ' ';
    svgNode(parent, 'polyline', { class: cls, points: text });
  }
  function marker(parent, kind, px, py) {
    if (kind === 'actual') svgNode(parent, 'circle', { class: 'marker actual', cx: px, cy: py, r: 4.5 });
    else if (kind === 'isentropic') svgNode(parent, 'rect', { class: 'marker isentropic', x: px - 4, y: py - 4, width: 8, height: 8 });
    else svgNode(parent, 'path', { class: 'marker liquid', d: `M${px} ${py - 5.5} L${px + 5} ${py + 3.5} L${px - 5} ${py + 3.5} Z` });
  }
  function placeholder(svg, message) {
    clearSvg(svg);
    const width = Number(svg.viewBox.baseVal.width);
    const height = Number(svg.viewBox.baseVal.height);
    svgNode(svg, 'rect', { class: 'empty', x: 1, y: 1, width: width - 2, height: height - 2 });
    svgNode(svg, 'text', { class: 'empty-text', x: width / 2, y: height / 2, 'text-anchor': 'middle' }, message);
  }
  // A chart drawn at the size it is shown (its text at its real size): the
  // viewBox as wide as the figure, its height from the width. The widths are
  // measured at the start and on a resize only (measuring after a change of
  // the page would lay it out again).
  const widths = {};
  function measure() {
    for (const id of ['hs', 'ts', 'sweep']) widths[id] = $(id).parentNode.clientWidth;
  }
  function size(svg, ratio, least, most) {
    const width = Math.max(280, Math.round(widths[svg.id] || 480));
    const height = Math.round(Math.min(most, Math.max(least, width * ratio)));
    const box = '0 0 ' + width + ' ' + height;
    if (svg.getAttribute('viewBox') !== box) svg.setAttribute('viewBox', box);
    return width;
  }
  // Whether the segment l = [x0, y0, x1, y1] meets the box b = [left, top,
  // right, bottom] (the segment clipped to the box, as Liang and Barsky).
  function crosses(l, b) {
    const dx = l[2] - l[0];
    const dy = l[3] - l[1];
    let t0 = 0;
    let t1 = 1;
    for (const [p, q] of [[-dx, l[0] - b[0]], [dx, b[2] - l[0]], [-dy, l[1] - b[1]], [dy, b[3] - l[1]]]) {
      if (p === 0) {
        if (q < 0) return false;
      } else if (p < 0) {
        t0 = Math.max(t0, q / p);
      } else {
        t1 = Math.min(t1, q / p);
      }
    }
    return t0 <= t1;
  }
  // Labels that do not cover one another, the boxes taken nor the lines to
  // avoid: each tries
  // spots along its points (from their end or their start), above and below,
  // to the right and to the left.
  function labeller(group, area) {
    const taken = [];
    const lines = []; // segments [x0, y0, x1, y1] that no label may cross
    const free = (b) => b[0] >= area.left + 2 && b[2] <= area.right - 2 && b[1] >= area.top + 2 && b[3] <= area.bottom - 2 &&
      taken.every((t) => b[2] < t[0] || b[0] > t[2] || b[3] < t[1] || b[1] > t[3]) &&
      lines.every((l) => !crosses(l, b));
    return {
      take: (box) => taken.push(box),
      avoid: (points) => {
        for (let i = 1; i < points.length; i++) lines.push(points[i - 1].concat(points[i]));
      },
      fits: free,
      place: (points, cls, content, fromEnd, fontSize) => {
        const w = content.length * fontSize * 0.6 + 2;
        const h = fontSize;
        const order = fromEnd ? points.slice().reverse() : points;
        for (const p of order) {
          for (const [dx, dy, anchor] of [[4, -4, 'start'], [-4, -4, 'end'], [4, h + 2, 'start'], [-4, h + 2, 'end']]) {
            const x0 = anchor === 'start' ? p[0] + dx : p[0] + dx - w;
            const box = [x0, p[1] + dy - h, x0 + w, p[1] + dy + 2];
            if (!free(box)) continue;
            taken.push(box);
            svgNode(group, 'text', { class: cls, x: p[0] + dx, y: p[1] + dy, 'text-anchor': anchor }, content);
            return true;
          }
        }
        return false;
      },
    };
  }

  // -- The h-s and T-s diagrams ----------------------------------------------
  function curves() {
    if (saturation) return;
    // The charts' points and qualities, the model's (chart:: of Chart.h).
    const points = M._cogen_web_chart(0);
    const values = rows(M._cogen_web_chart(2), 1).map((r) => r[0]);
    saturation = rows(M._cogen_web_saturation(points), 5); // T, s', h', s'', h''
    qualities = values.map((x) => ({ x: x, rows: rows(M._cogen_web_quality(points, x), 3) }));
  }
  function renderDiagrams(c) {
    const hs = $('hs');
    const ts = $('ts');
    for (const svg of [hs, ts]) size(svg, 0.8, 250, 400);
    if (c.status !== 0) {
      placeholder(hs, 'No diagram: the case is refused.');
      placeholder(ts, 'No diagram: the case is refused.');
      return;
    }
    curves();
    const states = c.states.map((s) => ({ T: s[0], h: s[2], s: s[3], p: s[5] }));
    // The frames of both diagrams, as cogen.plot frames them (chart::FramesOf).
    const [sHs0, sHs1, hHs0, hHs1, sMin, sMax, tMax] = rows(M._cogen_web_frames(), 7)[0];
    const sRange = [sHs0, sHs1];
    const hRange = [hHs0, hHs1];

    const isobars = [0, 2, 4].map((k) => {
      const count = M._cogen_web_isobar(states[k].p, tMax, sMax, k === 0 ? c.values[0] : -1e9);
      return { rows: rows(count, 3), bar: c.states[k][1] };
    });

    for (const [svg, isHs] of [[hs, true], [ts, false]]) {
      clearSvg(svg);
      const width = Number(svg.viewBox.baseVal.width);
      const entropy = 'specific entropy s (kJ/(kg K))';
      const fr = isHs
        ? frame(svg, [58, 10, 10, 40], sRange, hRange, { x: entropy, y: 'specific enthalpy h (kJ/kg)', xTicks: width / 80 })
        : frame(svg, [50, 10, 10, 40], [sMin, sMax], [-0.05 * tMax, tMax * 1.07], {
          x: entropy, y: 'temperature T (°C)', xTicks: width / 70,
        });
      const Y = isHs ? (r) => fr.y(r.h) : (r) => fr.y(r.T);
      const at = (p) => [fr.x(p.s), Y(p)];
      const plot = fr.plot;
      polyline(plot, saturation.map((r) => [fr.x(r[1]), Y({ h: r[2], T: r[0] })]), 'saturation', fr.area);
      polyline(plot, saturation.map((r) => [fr.x(r[3]), Y({ h: r[4], T: r[0] })]), 'saturation', fr.area);
      const lines = isobars.map((isobar) => isobar.rows.map((r) => [fr.x(r[1]), Y({ h: r[2], T: r[0] })]));
      lines.forEach((points) => polyline(plot, points, 'isobar', fr.area));
      const qualityLines = isHs ? qualities.map((q) => q.rows.map((r) => [fr.x(r[1]), fr.y(r[2])])) : [];
      qualityLines.forEach((points) => polyline(plot, points, 'quality', fr.area));
      polyline(plot, [at(states[0]), at(states[1])], 'isentropic');
      polyline(plot, [at(states[2]), at(states[3])], 'isentropic');
      polyline(plot, [at(states[0]), at(states[2]), at(states[4])], 'actual');

      // The states with their labels first, then the isobars' pressures and
      // the qualities where they find room.
      const markers = svgNode(svg, 'g', { class: 'markers' });
      const labels = labeller(svgNode(svg, 'g', { class: 'labels' }), fr.area);
      labels.avoid([at(states[0]), at(states[1])]);
      labels.avoid([at(states[2]), at(states[3])]);
      labels.avoid([at(states[0]), at(states[2]), at(states[4])]);
      const shownStates = [];
      range(STATE_COUNT).forEach((k) => {
        if (isHs && k > 4) return;
        const [px, py] = at(states[k]);
        if (px < fr.area.left - 1 || px > fr.area.right + 1 || py < fr.area.top - 1 || py > fr.area.bottom + 1) return;
        marker(markers, KIND[k], px, py);
        labels.take([px - 6, py - 6, px + 6, py + 6]);
        shownStates.push([k, px, py]);
      });
      for (const [k, px, py] of shownStates) {
        const spots = KIND[k] === 'isentropic'
          ? [[px - 7, py - 4], [px - 7, py + 14], [px - 14, py + 4]]
          : [[px + 7, py - 4], [px + 7, py + 14], [px + 12, py + 4], [px - 7, py - 6]];
        let placed = false;
        for (const [x, y] of spots) {
          const left = x < px;
          const w = label(k).length * 8 + 2;
          const box = [left ? x - w : x, y - 12, left ? x : x + w, y + 2];
          if (!labels.fits(box)) continue;
          labels.take(box);
          svgNode(markers, 'text', { class: 'state-label', x: x, y: y, 'text-anchor': left ? 'end' : 'start' }, label(k));
          placed = true;
          break;
        }
        if (!placed) {
          svgNode(markers, 'text', { class: 'state-label', x: px + 7, y: py - 4 }, label(k));
        }
      }
      isobars.forEach((isobar, i) => labels.place(lines[i], 'isobar-label', g(isobar.bar) + ' bar', true, 10));
      qualities.forEach((q, i) => {
        if (isHs) labels.place(qualityLines[i], 'quality-label', 'x = ' + g(q.x), false, 10);
      });
    }
  }

  // -- The sweep -------------------------------------------------------------
  function points() {
    const value = $('points').value.trim();
    return /^[0-9]{1,4}$/.test(value) && Number(value) >= 1 && Number(value) <= MAX_POINTS ? Number(value) : null;
  }
  function renderSweep(texts, c) {
    const n = points();
    setMessage($('points-note'), n === null
      ? 'the number of points must be an integer from 1 to ' + MAX_POINTS
      : 'as cogen-sweep -n ' + n + (modelOptions(texts) ? ' ' + modelOptions(texts).trimEnd() : ''));
    $('points').toggleAttribute('aria-invalid', n === null);
    $('points-note').toggleAttribute('data-invalid', n === null);
    const svg = $('sweep');
    const width = size(svg, 0.56, 300, 440);
    const key = JSON.stringify([texts[0], texts[1], texts[2], texts[4], texts[5], n, width, $('if97').checked]);
    if (key === sweepKey) return;
    sweepKey = key;
    const count = n === null ? -1 : M._cogen_web_sweep(n);
    sweepCsv = count >= 0 ? text(M._cogen_web_sweep_csv()) : '';
    $('download').disabled = count <= 0;
    if (count <= 0) {
      placeholder(svg, n === null ? 'No sweep: the number of points is not admissible.'
        : count < 0 ? 'No sweep: the turbine and condenser conditions are refused.'
          : 'No sweep: the model computed none of the points.');
      $('sweep-caption').textContent = 'No points.';
      return;
    }
    const start = M._cogen_web_sweep_rows() / 8;
    const data = sweepRows(M.HEAPF64.subarray(start, start + count * 3), count);
    const lo = c.limits.lo;
    const hi = c.limits.hi;
    clearSvg(svg);
    const height = Number(svg.viewBox.baseVal.height);
    const aMax = Math.max(...data.map((r) => r[1])) * 1.05 || 1;
    const bMax = Math.max(...data.map((r) => r[2])) * 1.05 || 1;
    const fr = frame(svg, [56, 30, 56, 40], [lo, hi], [0, aMax], {
      x: 'extraction temperature STX_T (°C)', y: 'a: work lost per heat delivered', yTicks: 5, xTicks: width / 80,
    });
    // The right axis: b.
    const yb = (v) => fr.area.bottom - (v / bMax) * (fr.area.bottom - fr.area.top);
    const axis = svgNode(svg, 'g', { class: 'axis b-axis' });
    for (const [t, label] of labelledTicks(0, bMax, 5)) svgNode(axis, 'text', { x: fr.area.right + 5, y: yb(t) + 4 }, label);
    svgNode(axis, 'text', {
      class: 'label', transform: 'rotate(90)', x: (fr.area.top + fr.area.bottom) / 2, y: -(width - 12),
      'text-anchor': 'middle',
    }, 'b: heat delivered per work');
    const marked = count <= M._cogen_web_chart(1);
    const pa = data.map((r) => [fr.x(r[0]), fr.y(r[1])]);
    const pb = data.map((r) => [fr.x(r[0]), yb(r[2])]);
    polyline(fr.plot, pa, 'sweep-a');
    polyline(fr.plot, pb, 'sweep-b');
    if (marked) {
      const markers = svgNode(svg, 'g', { class: 'markers' });
      pa.forEach((p) => svgNode(markers, 'circle', { class: 'marker sweep-a', cx: p[0], cy: p[1], r: 3 }));
      pb.forEach((p) => svgNode(markers, 'rect', { class: 'marker sweep-b', x: p[0] - 3, y: p[1] - 3, width: 6, height: 6 }));
    }
    // The legend above the plot, clear of the axes and their titles.
    const legend = svgNode(svg, 'g', { class: 'sweep-legend' });
    const ly = 14;
    const lx = width / 2 - 120;
    svgNode(legend, 'line', { class: 'sweep-a', x1: lx, x2: lx + 26, y1: ly, y2: ly });
    svgNode(legend, 'text', { x: lx + 32, y: ly + 4 }, 'a (left axis)');
    svgNode(legend, 'line', { class: 'sweep-b', x1: lx + 130, x2: lx + 156, y1: ly, y2: ly });
    svgNode(legend, 'text', { x: lx + 162, y: ly + 4 }, 'b (right axis)');
    $('sweep-caption').textContent = count + ' of ' + n + ' points in the admissible range (' + g(lo) + ', ' + g(hi) +
      ') °C; efficiencies ' + shortest(c.values[4]) + ', ' + shortest(c.values[5]);
  }
  function sweepRows(all, count) {
    const out = [];
    for (let i = 0; i < count; i++) out.push([all[3 * i], all[3 * i + 1], all[3 * i + 2]]);
    return out;
  }
  function download() {
    if (!sweepCsv) return;
    const blob = new Blob([sweepCsv], { type: 'text/csv' });
    const link = document.createElement('a');
    const name = [fields.tur_t.value + 'C', fields.tur_p.value + 'bar', fields.cdr_p.value + 'bar']
      .join('-').replace(/[^A-Za-z0-9.+\-]/g, '_');
    link.href = URL.createObjectURL(blob);
    link.download = 'sweep-' + name + '.csv';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // -- Checks ----------------------------------------------------------------
  // What the page shows, read from the page: a, b, the limits, the messages
  // by the input whose field holds them (and whether that input names the
  // message and is marked invalid).
  function shown() {
    const record = { a: $('a').textContent, b: $('b').textContent, lo: $('lo').textContent, hi: $('hi').textContent };
    // Where the inputs and sections stand: the same for every case.
    const top = (element) => Math.round(element.getBoundingClientRect().top + window.scrollY);
    record.layout = Array.from(document.querySelectorAll('input, section, figure, footer')).map(top).join(' ') +
      ' / ' + document.documentElement.scrollHeight;
    record.messages = {};
    for (const element of document.querySelectorAll('.message')) {
      if (!element.textContent || element.id === 'load-message') continue;
      const field = element.closest('.field');
      const input = field ? field.querySelector('input') : null;
      const key = input ? input.id : element.id === 'case-message' ? 'case' : element.id;
      record.messages[key] = element.textContent;
      if (input) {
        const described = (input.getAttribute('aria-describedby') || '').split(' ').includes(element.id);
        if (!described || input.getAttribute('aria-invalid') !== 'true') record.messages[key] += ' [not linked]';
      }
    }
    return record;
  }
  function runHarness() {
    const cases = window.cogenHarnessCases || [];
    const out = [];
    const started = performance.now();
    cases.forEach((given, i) => {
      const args = given.args;
      const values = [args[0], args[1], args[2], given.mode === 'limits' ? '120' : args[3],
        given.eta ? given.eta[0] : defaults.eta_hp, given.eta ? given.eta[1] : defaults.eta_lp];
      INPUTS.forEach((key, k) => { fields[key].value = values[k]; });
      $('points').value = String(given.points || DEFAULT_POINTS);
      $('full').checked = !!given.full;
      $('if97').checked = given.range === 'if97';
      const c = update(!!given.quick);
      const record = shown();
      record.i = i;
      if (given.table && c.status === 0) record.table = report(3);
      if (given.sweep) record.csv = sweepCsv;
      if (!given.quick) {
        record.hash = location.hash;
        record.command = $('command').textContent;
        record.pointsNote = $('points-note').textContent;
        record.sweepCaption = $('sweep-caption').textContent;
      }
      if (given.full && c.status === 0) record.exact = [c.quantities[0], c.quantities[1]].map((v) => v.toString());
      out.push(record);
    });
    // ASCII JSON, one case a line: nothing for the HTML serializer to escape.
    const ascii = (s) => s.replace(/[^\x20-\x7e]|[<>&]/g, (ch) => '\\u' + ch.charCodeAt(0).toString(16).padStart(4, '0'));
    const output = document.createElement('pre');
    output.id = 'harness-output';
    output.textContent = out.map((r) => ascii(JSON.stringify(r))).join('\n');
    output.dataset.cases = String(out.length);
    // Every control named for a screen reader and reachable with the tab key.
    const controls = Array.from(document.querySelectorAll('input, button, select, textarea, [tabindex]'));
    output.dataset.unlabelled = JSON.stringify(controls.filter((e) => !(e.labels && e.labels.length) &&
      !e.getAttribute('aria-label') && !e.getAttribute('aria-labelledby') &&
      !(e.tagName === 'BUTTON' && e.textContent.trim())).map((e) => e.id || e.tagName));
    output.dataset.untabbable = JSON.stringify(controls.filter((e) => e.tabIndex < 0).map((e) => e.id || e.tagName));
    output.dataset.ms = (performance.now() - started).toFixed(0);
    document.body.appendChild(output);
  }
  // 2000 cases (the inlet and extraction of the typical case, the condenser
  // pressure varied as h2o_bench's CogenCalculate/typical varies it) through
  // the exported function as the page calls it (the texts written, then
  // cogen_web_evaluate), ten times over, timed in blocks of 250: the least
  // and the median time of a case over the blocks (the least is the one that
  // a busy machine disturbed least) and the mean over all.
  function runBench() {
    const count = 2000;
    const block = 250;
    const passes = 10;
    const cdr = [];
    for (let k = 0; k < count; k++) cdr.push(g(0.1 * (1 + 1e-7 * (k % 64)), 17));
    ['400', '40', '0.1', '120', '0.88', '0.88'].forEach((value, i) => setInput(i, value));
    const times = [];
    const started = performance.now();
    for (let pass = 0; pass < passes; pass++) {
      for (let first = 0; first < count; first += block) {
        const t0 = performance.now();
        for (let k = first; k < first + block; k++) {
          setInput(2, cdr[k]);
          if (M._cogen_web_evaluate(0) !== 0) throw new Error('bench case refused: ' + errorLine());
        }
        times.push(((performance.now() - t0) / block) * 1000);
      }
    }
    const mean = ((performance.now() - started) / (count * passes)) * 1000;
    times.sort((x, y) => x - y);
    const output = document.createElement('pre');
    output.id = 'bench-output';
    output.textContent = count * passes + ' cases, us/case: least ' + times[0].toFixed(2) + ', median ' +
      times[times.length >> 1].toFixed(2) + ', mean ' + mean.toFixed(2);
    document.body.appendChild(output);
  }

  // -- Start -----------------------------------------------------------------
  function start() {
    for (const key of INPUTS) fields[key] = $(key);
    const eta = g(M._cogen_web_default_efficiency());
    fields.eta_hp.defaultValue = eta;
    fields.eta_lp.defaultValue = eta;
    for (const key of INPUTS) defaults[key] = fields[key].defaultValue;
    $('version').textContent = text(M._cogen_web_version());
    buildTables();
    applyHash();
    for (const form of [$('case'), $('efficiencies')]) {
      form.addEventListener('submit', (event) => event.preventDefault());
      form.addEventListener('input', () => update());
    }
    $('full').addEventListener('change', () => update());
    $('points').addEventListener('input', () => update());
    $('download').addEventListener('click', download);
    let resizing = 0;
    window.addEventListener('resize', () => {
      cancelAnimationFrame(resizing);
      resizing = requestAnimationFrame(() => {
        measure();
        update();
      });
    });
    window.addEventListener('hashchange', () => {
      applyHash();
      update();
    });
    measure();
    update();
    document.documentElement.dataset.firstResultMs = performance.now().toFixed(1);
    const mode = new URLSearchParams(location.search);
    if (mode.has('bench')) runBench();
    if (mode.has('harness')) {
      const script = document.createElement('script');
      script.src = 'harness-cases.js';
      script.onload = runHarness;
      script.onerror = () => setMessage($('load-message'), 'harness-cases.js is missing beside the page.');
      document.body.appendChild(script);
    }
  }

  function fail(reason) {
    setMessage($('load-message'), 'The calculator could not start in this browser: ' + reason);
  }
  if (typeof WebAssembly !== 'object' || typeof window.createCogenModule !== 'function') {
    fail(typeof WebAssembly !== 'object' ? 'WebAssembly is not available.' : 'cogen.js did not load.');
    return;
  }
  try {
    M = window.createCogenModule();
    M.ready.then(start, (error) => fail(String(error)));
  } catch (error) {
    fail(String(error));
  }
})();
