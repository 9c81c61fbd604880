// A real, independently written S7 server (snap7) for the S7 line tests.
// Usage: node s7snap7server.js <address> <port>
// Prints "ready" once listening; on stdin "dump <area> <index>" prints the
// area's bytes in hex (areas: db, ct, tm, mk).
'use strict';
const snap7 = require('node-snap7');
const readline = require('readline');

const [address, port] = process.argv.slice(2);
const server = new snap7.S7Server();
const areas = {
  db: [server.srvAreaDB, 1],
  ct: [server.srvAreaCT, 0],
  tm: [server.srvAreaTM, 0],
  mk: [server.srvAreaMK, 0],
};

const db1 = Buffer.alloc(256);
for (let i = 0; i < db1.length; ++i) db1[i] = i & 0xff;
// Counters and timers hold S7 words: counter 0 = 123, counter 1 = 999;
// timer 0 = 123 s (base 2), timer 1 = 1.5 s (base 0). (snap7 places element
// n at byte n / 2, so the tests stay at element 0.)
const ct = Buffer.alloc(64);
ct.writeUInt16BE(0x0123, 0);
ct.writeUInt16BE(0x0999, 2);
const tm = Buffer.alloc(64);
tm.writeUInt16BE(0x2123, 0);
tm.writeUInt16BE(0x0150, 2);
const mk = Buffer.alloc(64);

server.RegisterArea(server.srvAreaDB, 1, db1);
server.RegisterArea(server.srvAreaCT, ct);
server.RegisterArea(server.srvAreaTM, tm);
server.RegisterArea(server.srvAreaMK, mk);
server.SetParam(server.LocalPort, Number(port));
server.StartTo(address, (err) => {
  if (err) {
    console.error('start failed: ' + server.ErrorText(err));
    process.exit(1);
  }
  console.log('ready');
});

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  const [cmd, name] = line.trim().split(/\s+/);
  if (cmd === 'dump' && areas[name]) {
    const [code, index] = areas[name];
    const buf = code === server.srvAreaDB ? server.GetArea(code, index) : server.GetArea(code);
    console.log(name + ' ' + buf.toString('hex'));
  } else if (cmd === 'quit') {
    server.Stop();
    process.exit(0);
  }
});
process.stdin.on('end', () => process.exit(0));
