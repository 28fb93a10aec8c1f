// The game in the page played by touch alone, as on a phone: DevTools touch events
// (Input.dispatchTouchEvent) on the canvas, no mouse, no keys, no script. The game plays in
// real time; the test finds the on-screen buttons, the player and the soldiers by asking the
// running game what a play-through script could print (Module.commandoInspect), and reads
// its event stream (?events=1) on the console.
//
//   node --test tools/web/touch.test.js          (after scripts/web --build)
//   COMMANDO_TOUCH_SHOTS=DIR node --test ...     also saves screenshots of the run into DIR
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { servePage, launch, listen, pause, Game, Touch } from './harness.js';

let served;
before(async () => { served = await servePage(); });
after(() => served && served.close());

const shots = process.env.COMMANDO_TOUCH_SHOTS;
if (shots) mkdirSync(shots, { recursive: true });

// A phone's screen held in landscape: touch, no mouse.
const phone = { width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true, isMobile: true, isLandscape: true };

// The game in a new page: the event stream on, no advert filling (the ad sandbox as the
// script tests set it, so none covers a button), and `scene` first.
async function openGame(browser, scene = 'MainMenu') {
  const page = await browser.newPage();
  const log = listen(page);
  const first = scene === 'MainMenu' ? '' : `&scene=${encodeURIComponent(scene)}`;
  await page.goto(`${served.base}?events=1&config=${encodeURIComponent('tests/scripts/ads.json')}${first}`);
  const game = new Game(page, log, shots);
  await log.waitFor((e) => e.type === 'scene' && e.name === scene, `the scene ${scene}`);
  const pixelsPerCss = await page.evaluate(() => Module.canvas.width / Module.canvas.clientWidth);
  const touch = new Touch(await page.createCDPSession(), game, pixelsPerCss);
  return { page, log, game, touch };
}

// The view: where the camera is, and its yaw and pitch in degrees.
async function view(game) {
  const camera = await game.ask('field @LookControl LookControl.pitchTarget');
  const [position, yaw, pitch] = await Promise.all([game.ask(`position ${JSON.stringify(camera)}`),
    game.ask('field @LookControl LookControl.horizontalAngle'), game.ask('field @LookControl LookControl.verticalAngle')]);
  return { position, yaw, pitch };
}

const wrap = (degrees) => ((degrees + 540) % 360) - 180;

// Where `path` is from the view, in degrees: how far to turn right and up to face it.
async function offset(game, path) {
  const [v, target] = await Promise.all([view(game), game.ask(`position ${JSON.stringify(path)}`)]);
  const d = target.map((t, k) => t - v.position[k]);
  const yaw = (Math.atan2(d[0], d[2]) * 180) / Math.PI;
  const pitch = (Math.atan2(d[1], Math.hypot(d[0], d[2])) * 180) / Math.PI;
  return { yaw: wrap(yaw - v.yaw), pitch: pitch - v.pitch, view: v };
}

// A thumb on the look pad keeping the view on a point that may move, as a player aims: it
// drags towards where the point is, looks again, drags again; where it runs out of pad it
// lifts and takes hold again in the pad's middle.
class Thumb {
  constructor(game, touch) {
    this.game = game;
    this.touch = touch;
    this.id = null;
  }

  async grip() {
    const pad = await this.game.ask('rect Canvas/HUD/LookPad');
    // Left of the buttons' column, below the middle: where a right thumb rests.
    this.home = { x: pad[0] + pad[2] * 0.3, y: pad[1] + pad[3] * 0.55 };
    this.reach = Math.min(pad[2] * 0.25, pad[3] * 0.35);
    this.at = { ...this.home };
    this.id = await this.touch.put(this.at.x, this.at.y);
    await this.game.frames(1);
  }

  // Drags until the view is within `tolerance` degrees of `path`, for at most `ms`; the
  // thumb stays down. How far off the view is then.
  async follow(path, tolerance = 0.12, ms = 3000) {
    if (this.id === null) await this.grip();
    // The pad's degrees per pixel as the game has them now (the sights lower them), then as
    // the view is seen to turn.
    const [sensitivity, pad] = await Promise.all([this.game.ask('field @LookControl LookControl.sensitivity'),
      this.game.ask('field Canvas/HUD/LookPad VirtualControl.sensitivity')]);
    const known = sensitivity * pad;
    let perPixel = known;
    const started = Date.now();
    let off = await offset(this.game, path);
    while (Math.abs(off.yaw) > tolerance || Math.abs(off.pitch) > tolerance) {
      if (Date.now() - started > ms) break;
      const clamp = (p) => Math.max(-60, Math.min(60, p));
      // Right turns right, up looks up; a little short of the whole way, as the view lags.
      const dx = clamp(Math.round((0.8 * off.yaw) / perPixel)), dy = clamp(Math.round((-0.8 * off.pitch) / perPixel));
      if (Math.hypot(this.at.x + dx - this.home.x, this.at.y + dy - this.home.y) > this.reach) {
        await this.letGo();
        await this.grip();
      }
      const before = off.view;
      this.at = { x: this.at.x + dx, y: this.at.y + dy };
      await this.touch.move(this.id, this.at.x, this.at.y);
      await this.game.frames(2);
      off = await offset(this.game, path);
      const turned = wrap(off.view.yaw - before.yaw);
      // (Recoil turns the view too: the estimate stays within a factor of two of the fields'.)
      if (Math.abs(dx) >= 8 && Math.abs(turned) > 0)
        perPixel = Math.min(2 * known, Math.max(known / 2, 0.5 * perPixel + 0.5 * Math.abs(turned / dx)));
    }
    return off;
  }

  async letGo() {
    if (this.id === null) return;
    await this.touch.lift(this.id);
    this.id = null;
    await this.game.frames(1);
  }
}

// Shoots once: FIRE held for two frames by another finger.
async function fire(game, touch) {
  await touch.tap('Canvas/HUD/Fire', 2);
}

test('touch alone plays from the main menu through the cut-scene to level 1 won', async () => {
  const browser = await launch(served.profile(), { viewport: phone });
  try {
    const { log, game, touch } = await openGame(browser);
    await game.untilActive('Canvas/MainMenu/Levels');
    await game.shot('01-menu');
    await pause(600);
    await touch.tap('Canvas/MainMenu/Levels');
    await game.untilActive('Canvas/LevelSelection/Levels/Level 1');
    await pause(600);
    await game.shot('02-levels');
    await touch.tap('Canvas/LevelSelection/Levels/Level 1');
    await log.waitFor((e) => e.type === 'scene' && e.name === 'CutScene', 'the cut-scene', 20000);

    // The helicopter flies in; out, the parachute, and the boost held down to the ground.
    await game.untilActive('Canvas/Jump', 60000);
    await game.shot('03-cutscene-jump');
    await touch.tap('Canvas/Jump');
    await game.untilActive('Canvas/Parachute', 10000);
    await touch.tap('Canvas/Parachute');
    await game.untilActive('Canvas/Boost', 10000);
    const boost = await touch.press('Canvas/Boost');
    await game.untilActive('Canvas/Landed', 30000);
    await touch.lift(boost);
    await game.shot('04-landed');
    await touch.tap('Canvas/Landed/Go');
    await log.waitFor((e) => e.type === 'scene' && e.name === 'Loading 1', 'the loading screen', 10000);
    await log.waitFor((e) => e.type === 'scene' && e.name === 'Gameplay', 'level 1', 40000);

    await game.untilActive('Canvas/ObjectivePanel/Close', 10000);
    await game.shot('05-objective');
    await touch.tap('Canvas/ObjectivePanel/Close');
    await game.until(async () => (await game.ask('active Canvas/ObjectivePanel')) === false, 'the objective panel closed', 5000);
    await touch.tap('Canvas/HUD/Aim');
    await game.until(async () => (await game.ask('field @LookControl LookControl.sensitivity')) < (await game.ask('field @LookControl LookControl.sensitivityAmt')), 'through the sights', 5000);

    const targets = async () => Number(await game.ask('text Canvas/HUD/Targets/Count'));
    // How the player stands, for the messages of what goes wrong.
    const standing = async () => `hit points ${await game.ask('field Player PlayerCharacter.hitPoints')}, ` +
      `game ${await game.ask('field GameManager GameManager.gameState')}`;
    assert.equal(await targets(), 3);
    const soldier = (name) => `Level 1/Content/${name}`;
    const head = (name) => `${soldier(name)}/Model/Hips/Torso/Head`;
    // The guard by the hut, the patrol on its round: a head shot each.
    const thumb = new Thumb(game, touch);
    const settled = async (path, tolerance) => {
      const off = await thumb.follow(path, tolerance, 15000);
      assert.ok(Math.abs(off.yaw) <= tolerance && Math.abs(off.pitch) <= tolerance,
        `the view would not settle on ${path}: ${JSON.stringify(off)}, ${await standing()}`);
    };
    for (const [name, left] of [['Guard', 2], ['Patrol', 1]]) {
      await settled(head(name), 0.12);
      await game.shot(`06-aim-${name.toLowerCase()}`);
      await fire(game, touch);
      await game.until(async () => (await targets()) === left, `${name} down`, 3000);
      assert.ok((await game.ask(`field ${JSON.stringify(soldier(name))} TerroristAI.Health`)) <= 0);
    }
    // The sentry stands behind the wall, out of sight. The left thumb walks the player up to
    // the wall with the stick while the right keeps the view on him, until he notices; then
    // he comes round to hunt the player down, and is shot once he is in the crosshair.
    const sentry = soldier('Sentry');
    const alerted = async () => (await game.ask(`field ${JSON.stringify(sentry)} TerroristAI.isAlerted`)) === true;
    const stick = await touch.centreOf('Canvas/HUD/Joystick');
    const walker = await touch.put(stick.x, stick.y);
    await touch.move(walker, stick.x, stick.y - 60);
    await game.until(async () => { await thumb.follow(head('Sentry'), 1); return alerted(); }, 'the sentry noticing the player', 40000);
    await touch.lift(walker);
    await game.shot('07-sentry-alerted');
    const inSight = async () => String(await game.ask('sight')).startsWith(`${sentry}/`);
    for (let shot = 0; shot < 8 && (await targets()) > 0; ++shot) {
      await game.until(async () => {
        if ((await game.ask('field GameManager GameManager.gameState')) !== 'Gameplay') throw new Error(`the level ended: ${await standing()}`);
        await thumb.follow(head('Sentry'), 0.1, 1000);
        return inSight();
      }, 'the sentry in the crosshair', 30000);
      await game.shot(`07-aim-sentry-${shot}`);
      await fire(game, touch);
      await game.until(async () => (await targets()) === 0, 'the sentry down', 700).catch(() => {});
    }
    await thumb.letGo();
    assert.equal(await targets(), 0, 'the sentry still stands');
    await game.until(async () => (await game.ask('field GameManager GameManager.gameState')) === 'Completed', 'the level completed', 3000);

    await game.untilActive('Canvas/CompletePanel/Continue', 15000);
    await game.shot('08-complete');
    assert.equal(await game.ask('prefs TotalLevels'), 2);
    assert.equal(await game.ask('prefs TotalCash'), 25);
    assert.equal(await game.ask('text Canvas/CompletePanel/Reward'), '25');
    await touch.tap('Canvas/CompletePanel/Continue');
    await log.waitFor((e, i) => e.type === 'scene' && e.name === 'MainMenu' && i > 0 &&
      log.json().slice(0, i).some((p) => p.type === 'scene' && p.name === 'Gameplay'), 'back to the menu', 10000);
    assert.equal(await game.ask('field Menu UIManager.currentMenu'), 'LevelSelection');
    assert.deepEqual(log.errors, []);
  } finally {
    await browser.close();
  }
});

// A phone with a denser screen: 2 pixels to the page's pixel.
const densePhone = { width: 640, height: 360, deviceScaleFactor: 2, hasTouch: true, isMobile: true, isLandscape: true };

test('two fingers at once: the joystick held while the other thumb looks and taps FIRE', async () => {
  const browser = await launch(served.profile(), { viewport: densePhone });
  try {
    const { page, log, game, touch } = await openGame(browser, 'Gameplay');
    assert.deepEqual(await game.ask('screen'), [1280, 720], 'the canvas has the screen\'s pixels');
    await touch.tap('Canvas/ObjectivePanel/Close');
    await game.until(async () => (await game.ask('active Canvas/ObjectivePanel')) === false, 'the objective panel closed', 5000);
    await pause(1500);
    const pistol = 'Player/Main Camera/Weapons/Pistol';
    const rounds = () => game.ask(`field ${JSON.stringify(pistol)} FirearmState.bulletsLeft`);
    const full = await rounds();

    // Each frame the page draws: where the player stands, where it faces, rounds left, and
    // which fingers the test has down.
    await page.evaluate((pistol) => {
      window.touchSamples = [];
      window.fingersDown = '';
      const ask = (w) => Module.commandoInspect(w).value;
      const sample = () => {
        touchSamples.push({ time: ask('realtime'), position: ask('position Player'), stick: ask('field Player InputControl.moveY'), yaw: ask('field @LookControl LookControl.horizontalAngle'),
          rounds: ask(`field ${JSON.stringify(pistol)} FirearmState.bulletsLeft`), fingers: fingersDown });
        if (window.sampling) requestAnimationFrame(sample);
      };
      window.sampling = true;
      requestAnimationFrame(sample);
    }, pistol);
    const fingers = (what) => page.evaluate((w) => { window.fingersDown = w; }, what);

    // The left thumb pushes the stick forward and holds it there.
    const stick = await touch.centreOf('Canvas/HUD/Joystick');
    const radius = await game.ask('field Canvas/HUD/Joystick VirtualControl.radius');
    const left = await touch.put(stick.x, stick.y);
    for (let i = 1; i <= 3; ++i) {
      await touch.move(left, stick.x, stick.y - (radius * 0.9 * i) / 3);
      await game.frames(1);
    }
    await fingers('stick');
    await game.frames(3);
    // The right thumb drags the look pad rightwards; a finger taps FIRE on the way.
    const pad = await game.ask('rect Canvas/HUD/LookPad');
    const from = { x: pad[0] + pad[2] * 0.3, y: pad[1] + pad[3] * 0.55 };
    const right = await touch.put(from.x, from.y);
    await fingers('stick+pad');
    for (let i = 1; i <= 30; ++i) {
      await touch.move(right, from.x + 8 * i, from.y);
      if (i === 20) await game.shot('09-two-thumbs');
      if (i === 10) {
        await fingers('stick+pad+fire');
        const fire = await touch.press('Canvas/HUD/Fire');
        await game.frames(2);
        await touch.lift(fire);
        await fingers('stick+pad');
      }
      await game.frames(1);
    }
    await touch.lift(right);
    await fingers('stick');
    await game.frames(3);
    await touch.lift(left);
    await fingers('');
    await game.frames(10);
    const samples = await page.evaluate(() => { window.sampling = false; return touchSamples; });

    // Frame to frame: moved and turned.
    const steps = samples.slice(1).map((s, i) => {
      const p = samples[i];
      return { fingers: s.fingers, moved: Math.hypot(s.position[0] - p.position[0], s.position[2] - p.position[2]),
        turned: wrap(s.yaw - p.yaw), shot: p.rounds - s.rounds, yaw: s.yaw, at: s.position, from: p.position, stick: s.stick };
    });
    const both = steps.filter((s) => s.fingers.startsWith('stick+pad'));
    assert.ok(both.length >= 20, `too few frames with both thumbs down (${both.length})`);
    // The pad turns the view in the frames its thumb moved in; in each of those the stick
    // pushes the player forward as well. The player walks on the physics' fixed steps, so it
    // moves in the frames that have one (most of them).
    const turning = both.filter((s) => s.turned > 1e-3);
    assert.ok(turning.length >= 20, `the view turned in only ${turning.length} frames of the drag`);
    const pushed = turning.filter((s) => s.stick > 0.7);
    assert.equal(pushed.length, turning.length, `the stick was let go in frames the view turned in: ${JSON.stringify(turning.filter((s) => s.stick <= 0.7))}`);
    const moving = both.filter((s) => s.moved > 1e-3);
    assert.ok(moving.length >= both.length * 0.6, `the player moved in only ${moving.length} of the ${both.length} frames with both thumbs down`);
    assert.ok(turning.filter((s) => s.moved > 1e-3).length >= turning.length * 0.6,
      'the player moved in too few of the frames the view turned in');
    // Pushed up, the stick walks the player where it faces (the first steps, before any
    // wall is met).
    const walking = steps.filter((s) => s.fingers.startsWith('stick') && s.moved > 1e-3).slice(0, 5);
    assert.equal(walking.length, 5);
    for (const s of walking) {
      const a = (s.yaw * Math.PI) / 180;
      const forward = ((s.at[0] - s.from[0]) * Math.sin(a) + (s.at[2] - s.from[2]) * Math.cos(a)) / s.moved;
      assert.ok(forward > 0.7, `a step off the way the player faces: ${JSON.stringify(s)}`);
    }
    // One shot, fired while both thumbs were down.
    assert.equal(full - (await rounds()), 1, 'one round fired');
    // The shot leaves with both thumbs down and the stick pushed; the player walks on fixed
    // physics steps, so the frame of the shot itself may have none: he moves in the frames
    // around it.
    const at = steps.findIndex((s) => s.shot > 0);
    const shot = steps[at];
    assert.ok(shot && shot.fingers.startsWith('stick+pad') && shot.stick > 0.7, `the shot left ${JSON.stringify(shot)}`);
    const around = steps.slice(Math.max(0, at - 2), at + 3);
    assert.ok(around.some((s) => s.moved > 1e-3), `the player stood while the shot left: ${JSON.stringify(around)}`);
    assert.ok(log.json().some((e) => e.type === 'sound' && e.clip === 'gunshot_pistol'), 'no shot heard');
    // Both thumbs up: the player stands and the view stays.
    const still = steps.slice(-5);
    assert.ok(still.every((s) => s.moved < 1e-4 && Math.abs(s.turned) < 1e-4), `still moving once let go: ${JSON.stringify(still)}`);
    assert.deepEqual(log.errors, []);
  } finally {
    await browser.close();
  }
});

// A touch the browser takes away (touchcancel: the system's own gesture, a call coming in)
// clicks nothing and lets go of what it held, as a finger cut off by a lost focus does on
// the desktop.
test('a touch the browser cancels clicks nothing and leaves nothing held', async () => {
  const browser = await launch(served.profile(), { viewport: densePhone });
  try {
    const { log, game, touch } = await openGame(browser, 'Gameplay');
    const close = await touch.centreOf('Canvas/ObjectivePanel/Close');
    await touch.put(close.x, close.y);
    await game.frames(3);
    await touch.cancelAll();
    await game.frames(5);
    assert.equal(await game.ask('active Canvas/ObjectivePanel'), true, 'the cancelled touch closed the panel');
    assert.ok(!log.json().some((e) => e.type === 'click'), 'a click was heard');
    await touch.tap('Canvas/ObjectivePanel/Close');
    await game.until(async () => (await game.ask('active Canvas/ObjectivePanel')) === false, 'the panel closed by a tap', 5000);

    // FIRE and the stick held, both taken away: neither sticks.
    const stick = await touch.centreOf('Canvas/HUD/Joystick');
    const left = await touch.put(stick.x, stick.y);
    await touch.move(left, stick.x, stick.y - 100);
    await touch.press('Canvas/HUD/Fire');
    await game.frames(3);
    assert.equal(await game.ask('field Player InputControl.canFire'), true);
    assert.ok((await game.ask('field Player InputControl.moveY')) > 0.5);
    await touch.cancelAll();
    await game.frames(3);
    assert.equal(await game.ask('field Player InputControl.canFire'), false, 'FIRE still held');
    assert.equal(await game.ask('field Player InputControl.moveY'), 0, 'the stick still pushed');
    assert.deepEqual(log.errors, []);
  } finally {
    await browser.close();
  }
});
