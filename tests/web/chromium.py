"""Headless Chromium driven through its DevTools protocol (python3-websocket), for
the web tests and the benchmark. Starts a browser of its own with a fresh profile
and everything that could reach the network switched off."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import sys
import urllib.request

try:
    import websocket
except ImportError:
    # Debian's python3-websocket lives in the system Python's folder; a Python of
    # another installation (pyenv, a virtual environment) finds it there.
    sys.path.append('/usr/lib/python3/dist-packages')
    import websocket

FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--disable-default-apps', '--disable-extensions', '--mute-audio',
         '--hide-scrollbars', '--remote-debugging-port=0']


def find_chromium():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self, width=800, height=600):
        program = find_chromium()
        if program is None:
            raise RuntimeError('chromium is not installed (scripts/setup-debian.sh installs it)')
        self.profile = tempfile.mkdtemp(prefix='quom-chromium-')
        self.process = subprocess.Popen(
            [program] + FLAGS + ['--user-data-dir=' + self.profile,
                                 '--window-size=%d,%d' % (width, height), 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.time() + 60
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError('chromium did not start')
            time.sleep(0.05)
        with open(port_file) as f:
            port = int(f.read().split()[0])
        # The browser's own list of pages, on this machine's loopback only.
        with urllib.request.urlopen('http://127.0.0.1:%d/json/list' % port) as answer:
            page = next(t for t in json.load(answer) if t['type'] == 'page')
        self.socket = websocket.create_connection(page['webSocketDebuggerUrl'], timeout=60,
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.send('Page.enable')
        self.send('Runtime.enable')
        self.send('Network.enable')
        self.send('Emulation.setDeviceMetricsOverride', width=width, height=height,
                  deviceScaleFactor=1, mobile=False)

    def close(self):
        if getattr(self, 'socket', None):
            self.socket.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def send(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({'id': ident, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') == ident:
                if 'error' in message:
                    raise RuntimeError('%s: %s' % (method, message['error']))
                return message.get('result', {})
            if 'method' in message:
                self.events.append(message)

    def pump(self, seconds):
        """Collects the browser's events for a while."""
        end = time.time() + seconds
        self.socket.settimeout(0.05)
        try:
            while time.time() < end:
                try:
                    self.events.append(json.loads(self.socket.recv()))
                except websocket.WebSocketTimeoutException:
                    pass
        finally:
            self.socket.settimeout(60)

    def load(self, path, fragment=''):
        url = 'file://' + os.path.abspath(path)
        # Through a blank page, so that what is waited for below is never found in the
        # page shown before.
        self.send('Page.navigate', url='about:blank')
        self.wait_for('location.href === "about:blank"')
        self.events.clear()
        self.send('Page.navigate', url=url + fragment)
        self.wait_for('document.readyState === "complete" && window.quomPlayer !== undefined && '
                      'document.querySelector("#stage > *") !== null')
        return url

    def evaluate(self, expression):
        result = self.send('Runtime.evaluate', expression=expression, returnByValue=True,
                           awaitPromise=True)
        if 'exceptionDetails' in result:
            raise RuntimeError('%s: %s' % (expression, result['exceptionDetails']))
        return result['result'].get('value')

    def wait_for(self, expression, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            if self.evaluate('Boolean(%s)' % expression):
                return
            time.sleep(0.02)
        raise AssertionError('timed out waiting for ' + expression)

    def click(self, x, y):
        """A press and release of the left button, as a person clicks."""
        for kind in ('mouseMoved', 'mousePressed', 'mouseReleased'):
            self.send('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left' if kind != 'mouseMoved' else 'none',
                      buttons=1 if kind == 'mousePressed' else 0, clickCount=1)

    # The keys the tests press: (key, code, virtual key code, text typed).
    KEYS = {'Tab': ('Tab', 'Tab', 9, ''), 'Enter': ('Enter', 'Enter', 13, '\r'),
            'Space': (' ', 'Space', 32, ' '), 'Escape': ('Escape', 'Escape', 27, '')}

    def press(self, name, shift=False):
        """A key pressed and released, as a person types it; shift held when asked."""
        key, code, vk, text = self.KEYS[name]
        common = dict(key=key, code=code, windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk,
                      modifiers=8 if shift else 0)
        if text:
            self.send('Input.dispatchKeyEvent', type='keyDown', text=text, unmodifiedText=text,
                      **common)
        else:
            self.send('Input.dispatchKeyEvent', type='rawKeyDown', **common)
        self.send('Input.dispatchKeyEvent', type='keyUp', **common)

    def set_viewport(self, width, height):
        """The page's window as width x height CSS pixels, one device pixel each."""
        self.send('Emulation.setDeviceMetricsOverride', width=width, height=height,
                  deviceScaleFactor=1, mobile=False)

    def run_axe(self, html, axe_source, tags):
        """Loads html with its Content-Security-Policy set aside, so that axe-core's
        source can be put into it, and returns axe's violations of the rules of tags."""
        self.send('Page.setBypassCSP', enabled=True)
        try:
            self.load(html)
            self.evaluate(axe_source + ';0')
            return self.evaluate('axe.run(document, {runOnly: {type: "tag", values: %s}})'
                                 '.then(r => r.violations.map(v => ({id: v.id, help: v.help,'
                                 ' nodes: v.nodes.map(n => n.html)})))' % json.dumps(tags))
        finally:
            self.send('Page.setBypassCSP', enabled=False)

    def screenshot(self, width, height):
        shot = self.send('Page.captureScreenshot', format='png',
                         clip={'x': 0, 'y': 0, 'width': width, 'height': height, 'scale': 1})
        return base64.b64decode(shot['data'])

    def requests(self):
        """The URLs the page asked for since it was loaded."""
        return [e['params']['request']['url'] for e in self.events
                if e.get('method') == 'Network.requestWillBeSent']

    def console(self):
        return [' '.join(str(a.get('value', '')) for a in e['params']['args'])
                for e in self.events if e.get('method') == 'Runtime.consoleAPICalled']
