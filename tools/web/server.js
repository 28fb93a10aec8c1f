// The page's server (serve.py) for the browser tests and benchmarks: a free port of this
// machine, and the server started on it.
import { spawn } from 'node:child_process';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import net from 'node:net';

const serveScript = join(dirname(fileURLToPath(import.meta.url)), 'serve.py');

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
    probe.on('error', reject);
  });
}

export async function waitForServer(port) {
  for (let i = 0; i < 100; ++i) {
    const ok = await new Promise((resolve) => {
      const s = net.connect(port, '127.0.0.1', () => { s.end(); resolve(true); });
      s.on('error', () => resolve(false));
    });
    if (ok) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('the page server did not start');
}

// serve.py on FOLDER: { url (ending in /), port, child (the process, to kill) }.
export async function serve(folder) {
  const port = await freePort();
  const child = spawn('python3', [serveScript, '--port', String(port), folder], { stdio: 'ignore' });
  try {
    await waitForServer(port);
  } catch (e) {
    child.kill();
    throw e;
  }
  return { url: `http://127.0.0.1:${port}/`, port, child };
}
