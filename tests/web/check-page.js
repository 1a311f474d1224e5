#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The page against the native programs, byte for byte: a table of cases run
// inside the page in headless Chromium (index.html?harness, through the
// page's own inputs), what the page shows read back from its DOM and
// compared with what cogen prints for the same arguments (a and b, the
// limits, the message) and with the input beside which the message must
// stand; for some cases the state table against cogen-report's text table,
// the sweep's CSV against cogen-sweep's, and the full-precision a and b
// against the shortest texts that read back. Every record must also have
// the page's inputs and sections where the first had them (nothing moves
// from one case to the next).
//
//   node tests/web/check-page.js PAGE_DIR NATIVE_BUILD_DIR [EVERY_NTH_GOLDEN_LINE] [WIDTH]
//
// PAGE_DIR is a copy of the built page (harness-cases.js is written into
// it); NATIVE_BUILD_DIR holds cogen and cogen-sweep, and the Python package
// for tools/cogen-report (its table checks are skipped without it).
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const [pageDir, buildDir, everyText, widthText] = process.argv.slice(2);
if (!pageDir || !buildDir) {
  console.error('usage: check-page.js PAGE_DIR NATIVE_BUILD_DIR [EVERY_NTH_GOLDEN_LINE] [WIDTH]');
  process.exit(2);
}
const root = path.resolve(__dirname, '..', '..');
const every = Number(everyText || 2);
const width = Number(widthText || 360);
const cogen = path.join(buildDir, 'cogen');
const sweep = path.join(buildDir, 'cogen-sweep');
const report = path.join(root, 'tools', 'cogen-report');
const haveReport = fs.existsSync(path.join(buildDir, 'python', 'cogen'));

function run(program, args, env) {
  const r = spawnSync(program, args, { encoding: 'utf8', env: Object.assign({}, process.env, env || {}) });
  if (r.error) throw r.error;
  return { out: r.stdout, err: r.stderr, status: r.status };
}

// -- The cases ---------------------------------------------------------------
// The argument vectors of the command line's table (tests/cli/CliTest.cpp).
function cliVectors() {
  const source = fs.readFileSync(path.join(root, 'tests', 'cli', 'CliTest.cpp'), 'utf8');
  const table = source.slice(source.indexOf('const Case kCases[] = {'), source.indexOf('\n};', source.indexOf('const Case kCases[]')));
  const vectors = [];
  for (const match of table.matchAll(/\{\{((?:"(?:[^"\\]|\\.)*"\s*,?\s*)*)\}/g)) {
    vectors.push([...match[1].matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => JSON.parse('"' + m[1] + '"')));
  }
  if (vectors.length < 30) throw new Error('only ' + vectors.length + ' argument vectors found in CliTest.cpp');
  return vectors;
}
// A vector of one of the two forms that need no option but --limits first:
// four arguments (a case), or --limits and three (its limits), no argument
// beginning with "--". The others (usage errors, --help, the efficiency
// options: cogen's own tests cover them) are left out. Null when left out.
function translate(argv) {
  if (argv.some((a, i) => a.startsWith('--') && !(i === 0 && a === '--limits'))) return null;
  if (argv.length === 4 && argv[0] !== '--limits') return { limits: false, args: argv };
  if (argv.length === 4) return { limits: true, args: argv.slice(1) };
  return null;
}
// Whether cogen takes the efficiencies as options (--eta-hp E --eta-lp E
// before the arguments); the cases with other efficiencies are then
// compared with it too.
const withEfficiencies = run(cogen, ['--eta-hp', '0.88', '--eta-lp', '0.88', '400', '40', '0.1', '120']).status === 0;

function goldenVectors() {
  const lines = fs.readFileSync(path.join(root, 'tests', 'model', 'data', 'cogen-golden.txt'), 'utf8').split('\n');
  const vectors = [];
  lines.forEach((line, i) => {
    const f = line.trim().split(/\s+/);
    if (f.length < 6 || i % every !== 0) return;
    vectors.push(f[0] === '1' ? ['--limits', f[1], f[2], f[3]] : [f[1], f[2], f[3], f[4]]);
  });
  return vectors;
}

const cases = [];
let skipped = 0;
for (const [origin, vectors] of [['cli', cliVectors()], ['golden', goldenVectors()]]) {
  for (const argv of vectors) {
    const expected = { cogen: run(cogen, argv) };
    const read = translate(argv);
    if (read === null) {
      skipped++;
      continue;
    }
    if (expected.cogen.status === 1) throw new Error('cogen takes ' + JSON.stringify(argv) + ' for no case');
    // The golden inputs without drawing the charts (their numbers and
    // messages are the same either way; the other cases draw them).
    const given = { mode: read.limits ? 'limits' : 'calc', args: read.args, quick: origin === 'golden' };
    if (!read.limits) expected.limits = run(cogen, ['--limits'].concat(read.args.slice(0, 3)));
    cases.push({ origin: origin, argv: argv, given: given, expected: expected });
  }
}
// Cases with non-default efficiencies, full precision, the table and the
// sweep.
const extra = [
  { args: ['400', '40', '0.1', '120'], table: true, sweep: true, full: true },
  { args: ['540', '140', '0.05', '120'], table: true, sweep: true, points: 7, full: true },
  { args: ['800', '40', '0.1', '120'], table: true, full: true },
  { args: ['350.30187484827917', '164.22464550924008', '162.0282647749361', '349.14161989160465'], table: true, full: true },
  { args: ['0x1.9p+8', ' 4e1', '0.1', '+120.0'], table: true, sweep: true, points: 3 },
  { args: ['400', '40', '0.1', '120'], eta: ['0.9', '0.85'], table: true, sweep: true, points: 5 },
  { args: ['540', '140', '0.05', '120'], eta: ['0.88', '0.8'], sweep: true, points: 4 },
  { args: ['400', '40', '0.1', '120'], eta: ['1', '0.5'], table: true },
  { args: ['400', '40', '0.1', '120'], eta: ['1.0000000000000002', '0.88'] },
  { args: ['400', '40', '0.1', '120'], eta: ['0.88', '0'] },
  { args: ['400', '40', '0.1', '120'], eta: ['0.88', 'x'] },
  { args: ['400', '40', '0.1', '120'], eta: ['-0', '0.88'] },
  { args: ['400', '40', '0.1', '120'], eta: ['-nan', '0.88'] },
  { args: ['400', '40', '0.1', '120'], eta: ['0.88', ' -NAN(1)'] },
  { args: ['400', '40', '0.1', '120'], eta: ['0.88', '2e0'] },
  // The whole of IAPWS-IF97: supercritical and hot inlets, its refusals,
  // and a case of the default range (the same numbers).
  { args: ['560', '250', '0.05', '120'], range: 'if97', table: true, sweep: true, points: 6, full: true },
  { args: ['600', '300', '0.05', '90'], range: 'if97', eta: ['0.9', '0.85'], table: true, sweep: true, points: 3 },
  { args: ['1500', '400', '0.1', '120'], range: 'if97', table: true },
  { args: ['350.0002', '165.292', '0.1', '200'], range: 'if97', table: true },
  { args: ['400', '40', '0.1', '120'], range: 'if97', table: true, sweep: true, points: 5 },
  { args: ['300', '250', '0.1', '120'], range: 'if97' },
  { args: ['900', '600', '0.1', '120'], range: 'if97' },
  { args: ['400', '250', '0.1', '380'], range: 'if97' },
  { args: ['560', '250', '0.05', '120'] },
];
for (const given of extra) {
  const rangeOptions = given.range ? ['--range', given.range] : [];
  const etaOptions = given.eta ? ['--eta-hp', given.eta[0], '--eta-lp', given.eta[1]] : [];
  const options = rangeOptions.concat(etaOptions);
  const c = { origin: 'extra', argv: options.concat(given.args), given: Object.assign({ mode: 'calc' }, given), expected: {} };
  if (!given.eta || withEfficiencies) {
    c.expected.cogen = run(cogen, options.concat(given.args));
    c.expected.limits = run(cogen, ['--limits'].concat(rangeOptions, given.args.slice(0, 3)));
  }
  if (given.table && haveReport) {
    c.expected.report = run(report, given.args.concat(options), { COGEN_BUILD: path.resolve(buildDir) });
  }
  if (given.sweep) {
    c.expected.csv = run(sweep, ['-n', String(given.points || 20)].concat(options, given.args.slice(0, 3)));
  }
  cases.push(c);
}

// -- The page ----------------------------------------------------------------
fs.writeFileSync(path.join(pageDir, 'harness-cases.js'),
  'window.cogenHarnessCases = ' + JSON.stringify(cases.map((c) => c.given)) + ';\n');
const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'cogen-chromium-'));
process.on('exit', () => fs.rmSync(profile, { recursive: true, force: true }));
const chromeFlags = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile,
];
const chromium = spawnSync('chromium', chromeFlags.concat([
  '--window-size=' + width + ',900', '--dump-dom', 'file://' + path.resolve(pageDir, 'index.html') + '?harness',
]), { encoding: 'utf8', maxBuffer: 1 << 28, timeout: 600000 });
const dom = chromium.stdout || '';
const start = dom.indexOf('<pre id="harness-output"');
if (start < 0) {
  console.error('FAIL: the page wrote no harness output (chromium status ' + chromium.status + ')');
  console.error((chromium.stderr || '').split('\n').filter((l) => !/^\[|^$/.test(l)).slice(-10).join('\n'));
  const message = /<p id="load-message"[^>]*>([^<]*)</.exec(dom);
  if (message) console.error('the page says: ' + message[1]);
  process.exit(1);
}
const pre = dom.slice(dom.indexOf('>', start) + 1, dom.indexOf('</pre>', start));
const timing = /data-ms="(\d+)"/.exec(dom.slice(start, dom.indexOf('>', start)));
const records = pre.split('\n').filter(Boolean).map((line) => JSON.parse(line));
const attribute = (name) => {
  const m = new RegExp(name + '="([^"]*)"').exec(dom.slice(start, dom.indexOf('>', start)));
  return m ? JSON.parse(m[1].replace(/&quot;/g, '"').replace(/&amp;/g, '&')) : null;
};

// -- The comparison ------------------------------------------------------------
// The words of a command line as the page writes it: plain words, or words
// in single quotes with '\'' for a quote.
function shellWords(line) {
  const words = [];
  const re = /\s*((?:[^\s']+|'(?:[^']*)'|\\')+)/g;
  let m;
  while ((m = re.exec(line)) !== null) {
    words.push(m[1].replace(/'([^']*)'|\\'/g, (all, quoted) => (quoted === undefined ? "'" : quoted)));
  }
  return words;
}
const KEYS = ['tur_t', 'tur_p', 'cdr_p', 'stx_t', 'eta_hp', 'eta_lp'];
function notFinite(text) {
  return /^\s*[+-]?(inf|infinity|nan(\([0-9A-Za-z_]*\))?)$/i.test(text) || !Number.isFinite(Number(text));
}
// The input beside which cogen's message must stand.
function inputOf(line, given) {
  const args = given.args;
  const m = /^error: argument '([\s\S]*)' is not a number$/.exec(line);
  if (m) {
    const texts = given.mode === 'limits' ? args : args.concat(given.eta || ['0.88', '0.88']);
    const i = texts.indexOf(m[1]);
    return i >= 0 ? KEYS[i] : '?';
  }
  const message = line.replace(/^error: /, '');
  const table = [
    [/^turbine and condenser conditions must be finite/, () => KEYS[[0, 1, 2].find((i) => notFinite(args[i]))]],
    [/^isentropic efficiency .* to the extraction pressure/, 'eta_hp'],
    [/^isentropic efficiency .* to the condenser pressure/, 'eta_lp'],
    [/^condenser pressure /, 'cdr_p'],
    [/^turbine inlet pressure /, 'tur_p'],
    [/^turbine inlet steam must be superheated/, 'tur_t'],
    [/^turbine inlet state could not be evaluated/, 'tur_t'],
    [/^turbine inlet steam at .* must be above the critical temperature/, 'tur_t'],
    [/^turbine inlet state .* is not steam within the range of IAPWS-IF97/, 'tur_t'],
    [/^extraction temperature /, 'stx_t'],
    [/^extraction pressure /, 'stx_t'],
    [/^saturated steam at the extraction temperature/, 'stx_t'],
    [/^expansion from inlet to extraction pressure/, 'stx_t'],
    [/^saturated liquid at the extraction pressure/, 'stx_t'],
    [/^expansion from extraction to condenser pressure/, 'cdr_p'],
    [/^saturated liquid at the condenser pressure/, 'cdr_p'],
    [/^coefficients a = /, 'case'],
  ];
  for (const [pattern, key] of table) if (pattern.test(message)) return typeof key === 'function' ? key() : key;
  return '?';
}
// cogen's error line as the page shows it: a number written with a decimal
// comma ("0,1") gets the page's hint after it.
const DECIMAL_COMMA_HINT = ' (the decimal separator is a full stop, not a comma)';
function shownLine(line) {
  const m = /^error: argument '([\s\S]*)' is not a number$/.exec(line);
  const decimal = /^\s*[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;
  if (m && m[1].includes(',') && !m[1].includes('.') && decimal.test(m[1].replace(/,/g, '.'))) {
    return line + DECIMAL_COMMA_HINT;
  }
  return line;
}
// Significant digits and exponent of a decimal text.
function decimal(text) {
  const m = /^-?(\d*)\.?(\d*)(?:e([+-]?\d+))?$/.exec(text);
  if (!m) return text;
  const all = (m[1] + m[2]).replace(/^0+/, '');
  const lead = (m[1] + m[2]).length - all.length;
  return all.replace(/0+$/, '') + ' e' + (Number(m[3] || 0) + m[1].length - lead - 1);
}

let passed = 0;
let failed = 0;
const failures = [];
function check(ok, what, c, detail) {
  if (ok) {
    passed++;
  } else {
    failed++;
    if (failures.length < 25) failures.push(what + ': ' + JSON.stringify(c.argv) + (c.given.eta ? ' eta ' + c.given.eta : '') + ' ' + detail);
  }
}
if (records.length !== cases.length) {
  console.error('FAIL: ' + records.length + ' records for ' + cases.length + ' cases');
  process.exit(1);
}
const layout = records[0].layout;
for (const [name, what] of [['data-unlabelled', 'controls without a label'], ['data-untabbable', 'controls out of the tab order']]) {
  const list = attribute(name);
  if (list === null || list.length) {
    failed++;
    failures.push(what + ': ' + JSON.stringify(list));
  } else {
    passed++;
  }
}
let compared = 0;
cases.forEach((c, i) => {
  const r = records[i];
  const expected = c.expected;
  const line = (text) => text.replace(/\n$/, '');
  check(r.layout === layout, 'layout', c, 'moved: ' + r.layout + ' against ' + layout);
  if (expected.cogen) {
    compared++;
    const e = expected.cogen;
    if (c.given.mode === 'limits') {
      if (e.status === 0) check(r.lo + ' ' + r.hi + '\n' === e.out, 'limits', c, JSON.stringify([r.lo, r.hi, e.out]));
      else check(r.messages[inputOf(line(e.err), c.given)] === shownLine(line(e.err)), 'limits message', c,
        JSON.stringify([e.err, r.messages]));
    } else if (e.status === 0) {
      const shown = c.given.full ? null : r.a + ' ' + r.b + '\n';
      if (shown !== null) check(shown === e.out, 'a b', c, JSON.stringify([shown, e.out]));
      check(Object.keys(r.messages).length === 0, 'no message', c, JSON.stringify(r.messages));
    } else {
      const key = inputOf(line(e.err), c.given);
      check(r.messages[key] === shownLine(line(e.err)), 'message', c, JSON.stringify([key, e.err, r.messages]));
      check(r.a === '—' && r.b === '—', 'no a b', c, JSON.stringify([r.a, r.b]));
    }
  }
  if (expected.limits) {
    const e = expected.limits;
    if (e.status === 0) check(r.lo + ' ' + r.hi + '\n' === e.out, 'live limits', c, JSON.stringify([r.lo, r.hi, e.out]));
    else check(r.messages[inputOf(line(e.err), { mode: 'limits', args: c.given.args })] === shownLine(line(e.err)),
      'live limits message', c,
      JSON.stringify([e.err, r.messages]));
  }
  if (c.given.eta && !expected.cogen) {
    // Refused efficiencies: the model's message beside the efficiency.
    const value = (t) => (/^\s*[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i.test(t) ? Number(t) : NaN);
    const bad = c.given.eta.findIndex((t) => !(value(t) > 0 && value(t) <= 1));
    const key = ['eta_hp', 'eta_lp'][bad];
    check(bad >= 0 && /^error: (argument|isentropic efficiency)/.test(r.messages[key] || ''), 'efficiency message', c,
      JSON.stringify(r.messages));
  }
  if (r.hash !== undefined) {
    // The link carries the inputs: each as typed, the efficiencies and the
    // points where they differ from the defaults, full=1 when on.
    const values = {};
    for (const pair of r.hash.replace(/^#/, '').split('&')) {
      const at = pair.indexOf('=');
      values[pair.slice(0, at)] = decodeURIComponent(pair.slice(at + 1));
    }
    const texts = c.given.mode === 'limits' ? c.given.args.concat(['120']) : c.given.args;
    const want = { tur_t: texts[0], tur_p: texts[1], cdr_p: texts[2], stx_t: texts[3] };
    if (c.given.eta && c.given.eta[0] !== '0.88') want.eta_hp = c.given.eta[0];
    if (c.given.eta && c.given.eta[1] !== '0.88') want.eta_lp = c.given.eta[1];
    if (c.given.points && c.given.points !== 20) want.points = String(c.given.points);
    if (c.given.full) want.full = '1';
    if (c.given.range) want.range = c.given.range;
    check(JSON.stringify(values) === JSON.stringify(want), 'link', c, JSON.stringify([r.hash, want]));
  }
  if (r.command !== undefined && expected.cogen && c.given.mode === 'calc') {
    // The command the page offers is cogen's, and gives what the page shows.
    const words = shellWords(r.command);
    const ran = words[0] === 'cogen' ? run(cogen, words.slice(1)) : null;
    check(ran !== null && ran.status === expected.cogen.status && ran.out === expected.cogen.out &&
      ran.err === expected.cogen.err, 'command', c, JSON.stringify([r.command, ran, expected.cogen]));
  }
  if (r.pointsNote !== undefined && expected.csv) {
    // "as cogen-sweep ..." is the sweep that gives the page's CSV.
    const words = shellWords(r.pointsNote.replace(/^as /, ''));
    const ran = words[0] === 'cogen-sweep' ? run(sweep, words.slice(1).concat(c.given.args.slice(0, 3))) : null;
    check(ran !== null && ran.status === 0 && ran.out === r.csv, 'sweep command', c, JSON.stringify([r.pointsNote, ran]));
    check(!/cogen-sweep takes/.test(r.sweepCaption) && r.sweepCaption.startsWith((r.csv.split('\n').length - 2) + ' of '),
      'sweep caption', c, JSON.stringify(r.sweepCaption));
  }
  if (expected.report) {
    check(expected.report.status === 0 && r.table === expected.report.out, 'table', c,
      JSON.stringify([r.table, expected.report.out, expected.report.err]));
  }
  if (expected.csv) check(expected.csv.status === 0 && r.csv === expected.csv.out, 'sweep csv', c, JSON.stringify([r.csv, expected.csv.out]));
  if (c.given.full && r.exact) {
    // The shortest text that reads back: the same double, and the digits of
    // JavaScript's own shortest text of it.
    [[r.a, r.exact[0]], [r.b, r.exact[1]]].forEach(([shown, exact]) => {
      check(Number(shown) === Number(exact) && decimal(shown) === decimal(exact), 'full precision', c,
        JSON.stringify([shown, exact]));
    });
  }
});

// A link opened as it is: the page takes its case from the address.
const links = [
  [['0x1.9p+8', ' 4e1', '0.1', '+120.0'], '#tur_t=0x1.9p%2B8&tur_p=%204e1&cdr_p=0.1&stx_t=%2B120.0'],
  [['540', '140', '0.05', '120'], '#tur_t=540&tur_p=140&cdr_p=0.05&stx_t=120'],
];
for (const [args, hash] of links) {
  const opened = spawnSync('chromium', chromeFlags.concat(['--dump-dom', 'file://' + path.resolve(pageDir, 'index.html') + hash]),
    { encoding: 'utf8', maxBuffer: 1 << 26, timeout: 120000 }).stdout || '';
  const output = (id) => (new RegExp('<output id="' + id + '"[^>]*>([^<]*)</output>').exec(opened) || [])[1];
  const e = run(cogen, args);
  const c = { argv: args, given: {} };
  check(e.status === 0 && output('a') + ' ' + output('b') + '\n' === e.out, 'link opened', c,
    JSON.stringify([hash, output('a'), output('b'), e.out]));
}

// Links that held the page for seconds, opened at a desktop width: a range of
// extraction temperatures a few doubles wide (the sweep's axis) and inputs of
// 100,000 characters (the messages that quote them). Each must give a page
// that finished (its first result), a sweep caption that describes this case
// and messages that quote a long input abbreviated; the time limit only
// tells a page that hangs from one that works.
const long = 'A'.repeat(100000);
const abbreviated = "'" + 'A'.repeat(40) + "\u2026' (100000 characters)";
const hard = [
  {
    hash: '#tur_t=400&tur_p=40&cdr_p=39.999999999999744&stx_t=120',
    check: (dom) => /<p class="message" id="stx_t-message"[^>]*>error: extraction temperature 120 C is outside/.test(dom) &&
      /id="sweep-caption">\d+ of 20 points in the admissible range \(250\.358, 250\.358\) °C/.test(dom),
  },
  {
    hash: '#tur_t=400&tur_p=40&cdr_p=0.1&stx_t=' + long,
    check: (dom) => dom.includes('id="stx_t-message" aria-live="polite">error: argument ' + abbreviated + ' is not a number<') &&
      dom.includes('id="sweep-caption">20 of 20 points'),
  },
  {
    // (600,000 characters: too long for a command line, so a page beside
    // index.html opens the link.)
    hash: '#' + ['tur_t', 'tur_p', 'cdr_p', 'stx_t', 'eta_hp', 'eta_lp'].map((k) => k + '=' + long).join('&'),
    through: 'open-six-long-inputs.html',
    check: (dom) => dom.includes('id="tur_t-message" aria-live="polite">error: argument ' + abbreviated + ' is not a number<') &&
      (/<code id="command">([^<]*)<\/code>/.exec(dom) || ['', long])[1].length < 1000,
  },
];
for (const { hash, through, check: shows } of hard) {
  let address = 'file://' + path.resolve(pageDir, 'index.html') + hash;
  if (through) {
    fs.writeFileSync(path.join(pageDir, through), '<!doctype html><meta charset="utf-8"><script>location.replace(' +
      JSON.stringify('index.html' + hash) + ');</script>\n');
    address = 'file://' + path.resolve(pageDir, through);
  }
  const opened = spawnSync('chromium', chromeFlags.concat(['--window-size=1280,900', '--dump-dom', address]),
    { encoding: 'utf8', maxBuffer: 1 << 26, timeout: 90000 });
  const dom = opened.stdout || '';
  const c = { argv: [hash.length > 120 ? hash.slice(0, 120) + '...' : hash], given: {} };
  check(!opened.error && /data-first-result-ms="/.test(dom) && shows(dom), 'hard link', c,
    opened.error ? String(opened.error) : JSON.stringify(dom.replace(/A{100}A*/g, 'A...').slice(-1500)));
}

for (const f of failures) console.log('FAIL ' + f);
const cli = cases.filter((c) => c.origin === 'cli').length;
const golden = cases.filter((c) => c.origin === 'golden').length;
console.log('page at ' + width + ' px: ' + cases.length + ' cases (' + cli + ' from the command line\'s table, ' +
  skipped + ' with other options left out; ' + golden +
  ' golden inputs, ' + (cases.length - cli - golden) + ' more), ' + compared + ' compared with cogen byte for byte' +
  (haveReport ? '' : ' (no Python package: tables not compared)') + (timing ? '; ' + timing[1] + ' ms in the page' : ''));
console.log(passed + ' passed, ' + failed + ' failed');
process.exit(failed === 0 ? 0 : 1);
