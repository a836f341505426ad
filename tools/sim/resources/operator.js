// The operator page: every /sim/ action as a control; tables refresh by themselves.
'use strict';
const $ = id => document.getElementById(id);
const stateNames = {0: '空闲', 1: '准备中', 2: '使用中', 3: '异常', 4: '排队中', 6: '已分配'};
let last = {users: [], zones: {}, clock: {}};

function esc(v) {
  return String(v ?? '').replace(/[&<>"']/g, c => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;'}[c]));
}
function num(id) { const v = $(id).value.trim(); return v === '' ? undefined : Number(v); }
function uid() { return Number($('uid').value); }
function say(text, bad) { $('msg').textContent = text; $('msg').className = bad ? 'bad' : ''; }

async function call(method, path, body) {
  const init = {method, headers: {'Content-Type': 'application/json'}};
  if (body !== undefined) init.body = JSON.stringify(body);
  const r = await fetch(path, init);
  const j = await r.json().catch(() => ({}));
  say((j.ok === false ? '失败 ' + (j.error || '') : '成功') + ' ' + method + ' ' + path, j.ok === false);
  refresh();
  return j;
}
const post = (path, body) => call('POST', path, body);

// Fills a <select> and keeps what was chosen.
function fillSelect(sel, options) {
  const keep = sel.value;
  sel.innerHTML = options.map(([v, t]) => `<option value="${esc(v)}">${esc(t)}</option>`).join('');
  if (options.some(([v]) => String(v) === keep)) sel.value = keep;
}
function rows(list, empty, cols, fn) {
  return list.length ? list.map(fn).join('') : `<tr><td colspan="${cols}" class="muted">${empty}</td></tr>`;
}

// --- clock ---
function togglePause() { post('/sim/clock', {paused: !last.clock.paused}); }
function advance() { post('/sim/advance', {minutes: num('advMinutes')}); }
function applyScales() {
  const body = {};
  for (const [id, key] of [['scalePrepare', 'prepare_scale'], ['scaleQueue', 'queue_scale'],
                           ['scaleBilling', 'billing_scale'], ['scaleCalendar', 'calendar_scale']])
    if (num(id) !== undefined) body[key] = num(id);
  post('/sim/clock', body);
}

// --- sign-in and payment ---
function scanCode(code, selId) {
  const v = $(selId).value;
  post('/sim/scan', v === 'new' ? {code} : {code, uid: Number(v)});
}
function scanByUuid() {
  const body = {uuid: $('scanUuid').value.trim()};
  if ($('scanUid').value !== 'new') body.uid = Number($('scanUid').value);
  if ($('scanPhone').value.trim()) body.phone = $('scanPhone').value.trim();
  if ($('scanName').value.trim()) body.name = $('scanName').value.trim();
  if ($('scanKind').value) body.kind = $('scanKind').value;
  post('/sim/scan', body);
}
function payByUser() { post('/sim/pay', {uid: Number($('payUid').value)}); }

// --- one user ---
function pushEvent() {
  const t = $('pushType').value;
  post('/sim/push', {uid: uid(), type: t === 'other' ? num('pushOther') : Number(t)});
}
function pushMessage() { post('/sim/push', {uid: uid(), cmdid: num('pushCmdid'), message: $('pushMessage').value}); }
function pushRaw() { post('/sim/push', {uid: uid(), raw: $('pushRaw').value}); }
function resource(action) { post('/sim/resource', {uid: uid(), action}); }
function hold() {
  post('/sim/resource', {uid: uid(), action: 'hold', state: Number($('holdState').value),
                         zone_id: Number($('holdZone').value), type: Number($('holdType').value)});
}
function setCheckin() { post('/sim/checkin', {uid: uid(), count: num('checkinCount'), day: num('checkinDay')}); }
function addInvitees() {
  const body = {uid: uid(), count: num('inviteCount') ?? 1};
  if ($('inviteName').value.trim()) body.name = $('inviteName').value.trim();
  if ($('invitePrize').value.trim()) body.prize = $('invitePrize').value.trim();
  post('/sim/invitees', body);
}
function saveUser() {
  const body = {uid: uid()};
  if (num('userCoin') !== undefined) body.coin = num('userCoin');
  if (num('userDuration') !== undefined) body.duration = num('userDuration');
  if ($('userReal').value !== '') body.is_real_name = Number($('userReal').value);
  if ($('userGift').value !== '') body.gift_given = $('userGift').value === '1';
  const name = $('userNameMode').value;
  if (name) body.name = name === 'absent' ? null : $('userName').value;
  const wx = $('userWxMode').value;
  if (wx) body.wx_openid = wx === 'absent' ? null : wx === 'empty' ? '' : $('userWx').value;
  post('/sim/users', body);
}
function addCard() {
  post('/sim/users', {uid: uid(), add_card: {name: $('cardName').value, minutes: num('cardMinutes') ?? 0,
                                             valid_minutes: num('cardValid') ?? 1440}});
}
function removeCard(id) { post('/sim/users', {uid: uid(), remove_card: id}); }
function createUser() {
  const body = {};
  if ($('newPhone').value.trim()) body.phone = $('newPhone').value.trim();
  if ($('newName').value.trim()) body.name = $('newName').value.trim();
  post('/sim/users', body);
}
function showHistoryFields() {
  const orders = $('histKind').value === 'orders';
  $('histOrderFields').hidden = !orders;
  $('histCostFields').hidden = orders;
}
function addHistory() {
  const row = {};
  if ($('histKind').value === 'orders') {
    row.state = $('histState').value === 'other' ? num('histStateOther') : Number($('histState').value);
    row.sale_name = $('histSaleName').value;
    if (num('histPrice') !== undefined) row.price = num('histPrice');
    if ($('histOrderTime').value.trim()) row.order_time = $('histOrderTime').value.trim();
  } else {
    row.cost_type = Number($('histCostType').value);
    if (num('histValue') !== undefined) row.value = num('histValue');
    if ($('histZoneMode').value) row.zone_name = $('histZoneMode').value === 'absent' ? null : $('histZoneName').value;
  }
  post('/sim/history', {uid: uid(), kind: $('histKind').value, count: num('histCount') ?? 1, row,
                        replace: $('histReplace').checked});
}
function pickUser(u) { $('uid').value = u; renderUsers(); renderCards(); }

// --- store and activities ---
function setGift() {
  const body = {sale_type: Number($('giftType').value), sale_value: num('giftValue') ?? 0};
  if ($('giftPeriodMode').value === 'set') body.sale_period = num('giftPeriod') ?? 24;
  post('/sim/gift', body);
}
function addCode() {
  const body = {};
  if ($('codeText').value.trim()) body.code = $('codeText').value.trim();
  for (const [id, key] of [['codeCoin', 'coin'], ['codeMinutes', 'minutes'], ['codeHours', 'valid_hours']])
    if (num(id)) body[key] = num(id);
  if ($('codeScope').value === 'each') body.per_user = true;
  if ($('codeScope').value === 'user') body.uid = uid();
  post('/sim/cdkey', body);
}
function setMall() {
  let items;
  try { items = JSON.parse($('mallItems').value); } catch (e) { say('sku_list 不是有效的 JSON：' + e.message, true); return; }
  post('/sim/mall', {sku_list: items, tips: $('mallTips').value});
}
function loadMall() {
  const mall = (last.offers || {}).mall || {};
  $('mallItems').value = JSON.stringify(mall.sku_list || [], null, 1);
  $('mallTips').value = mall.tips || '';
}
// Prices 990/1990 and 0, marks of 0, 2 and 4 characters, types 1, 2 and 3.
function edgeMall() {
  $('mallItems').value = JSON.stringify([
    {id: 9001, type: 1, name: '99金币', desc: '', price: 990, origin_price: 1990, mark: '', coin: 99},
    {id: 9002, type: 3, name: '免费金币', desc: '', price: 0, origin_price: 0, mark: '新人', coin: 10},
    {id: 9003, type: 2, name: '90分钟卡', desc: '有效期48小时', price: 990, origin_price: 1990, mark: '限时特惠', minutes: 90, valid_hours: 48},
    {id: 9004, type: 2, name: '免费体验卡', desc: '有效期24小时', price: 0, origin_price: 600, mark: '', minutes: 30, valid_hours: 24},
  ], null, 1);
  $('mallTips').value = '边界商品';
}

// --- zones, faults, echo, update ---
function setZone() {
  const body = {zone_id: Number($('zoneId').value)};
  for (const [id, key] of [['zoneMachines', 'machines'], ['zoneBusy', 'busy'], ['zoneWaiting', 'waiting'],
                           ['zoneTurnover', 'turnover_seconds']])
    if (num(id) !== undefined) body[key] = num(id);
  if ($('zoneDial').value !== '') body.no_dial_points = $('zoneDial').value === '1';
  post('/sim/zone', body);
}
function fillZoneForm() {
  const z = last.zones[$('zoneId').value];
  if (!z) return;
  $('zoneMachines').value = z.machines;
  $('zoneBusy').value = z.busy_others;
  $('zoneWaiting').value = z.waiting_others;
  $('zoneTurnover').value = z.turnover_seconds;
}
function failApply() { post('/sim/resource', {zone_id: Number($('zoneId').value), action: 'fail_apply'}); }
function addFault() {
  const body = {path: $('faultPath').value.trim(), kind: $('faultKind').value, status: num('faultStatus'),
                code: num('faultCode'), msg: $('faultMsg').value, delay_ms: num('faultDelay'),
                seconds: num('faultSeconds')};
  if (num('faultCount') !== undefined) body.count = num('faultCount');
  if (body.kind === 'body') {
    try { body.body = JSON.parse($('faultBody').value); } catch (e) { say('body 不是 JSON: ' + e, true); return; }
  }
  post('/sim/fault', body);
}
function clearFault(path) { call('DELETE', '/sim/fault?path=' + encodeURIComponent(path)); }
function setEcho() {
  post('/sim/echo', {zone_id: Number($('echoZone').value), operator: Number($('echoOp').value),
                     rtt_ms: num('echoRtt'), mode: $('echoMode').value});
}
function setUpdate() {
  post('/sim/update', {enabled: $('updEnabled').value === '1', version: $('updVersion').value,
                       force_upgrade: $('updForce').value === '1', rate: num('updRate') ?? 0});
}

// Answers the screens must cope with, as body faults.
const sku = (id, name, price, origin, mark) => {
  const s = {id, type: 1, name, desc: '', price, origin_price: origin};
  if (mark !== undefined) s.mark = mark;
  return s;
};
const tier = (cond, name, type, value) => ({prize_cond: String(cond), prize_desc: `邀请${cond}人`, prize_name: name,
                                            sale_list: [{sale_type: type, sale_value: value, sale_period: 168}]});
const presets = [
  ['show_shop "0"', 'userconfig', {user_config: '{"show_shop":"0","show_checkin":"1"}', stream_config: '{"net_type":1}'}],
  ['user_config ""', 'userconfig', {user_config: '', stream_config: ''}],
  ['stream_config "null"', 'userconfig', {user_config: '{"show_shop":"1","show_checkin":"1"}', stream_config: 'null'}],
  ['userconfig 无 body', 'userconfig', null],
  ['无横幅', 'bannerlist', {list: []}],
  ['一个横幅', 'bannerlist', {list: [{url: location.origin + '/static/banners/solo.png', title: '唯一横幅'}]}],
  ['空商品列表', 'mall', {sku_list: [], tips: ''}],
  ['商品缺 mark', 'mall', {sku_list: [sku(1002, '130金币', 1200, 1300, '热卖'), sku(1005, '无角标金币', 990, 1990),
                                      sku(1003, '350金币', 3000, 3500, '超值优惠')], tips: ''}],
  ['三档邀请奖励', 'getinvitecode', {invite_code: 'LXZ888', invite_desc: '只有三档奖励', invitee_count: 1,
                                     prize_list: [tier(1, '20金币', 1, 20), tier(3, '2小时时长', 101, 120), tier(5, '5小时时长', 101, 300)]}],
];
function usePreset(i) {
  const [, path, body] = presets[i];
  const fault = {path, kind: 'body', body};
  if (num('faultCount') !== undefined) fault.count = num('faultCount');
  post('/sim/fault', fault);
}
$('presets').innerHTML = presets.map(([t, p], i) => `<button onclick="usePreset(${i})">${esc(t)}（${esc(p)}）</button>`).join('')
  + '<div class="muted">次数取上方“次数”，空为直到清除</div>';

// --- rendering ---
function renderUsers() {
  const chosen = uid();
  $('users').innerHTML = rows(last.users, '无', 13, u => `<tr class="${u.uid === chosen ? 'selected' : ''}" onclick="pickUser(${u.uid})">
    <td>${esc(u.uid)}</td><td>${esc(u.account_name)}${u.absent_fields.length ? ' <span class="muted">不返回:' + esc(u.absent_fields.join(',')) + '</span>' : ''}</td>
    <td>${esc(u.phone)}</td><td>${esc(u.coin)}</td><td>${esc(u.duration)}</td><td>${stateNames[u.res_state] ?? esc(u.res_state)}</td>
    <td>${esc(u.zone_name)}</td><td>${esc(u.queue_no)}</td><td>${u.held ? esc(stateNames[u.held]) : ''}</td>
    <td>${esc(u.checkin.count)}/${esc(u.checkin.day)}${u.checkin.today ? ' 今日已签' : ''}</td><td>${esc(u.invitees)}</td>
    <td>${esc(u.orders)}/${esc(u.costs)}</td><td>${u.live_login ? '已登录' : ''}${u.push_connected ? ' 推送' : ''}</td></tr>`);
}
function renderCards() {
  const u = last.users.find(x => x.uid === uid());
  $('cards').innerHTML = rows(u ? u.cards : [], '无时长卡', 5, c => `<tr><td>${esc(c.name)}</td><td>${esc(c.left_duration)}</td>
    <td>${esc(c.card_period)}</td><td>${c.valid ? '有效' : '失效'}</td><td><button onclick="removeCard('${esc(c.id)}')">删除</button></td></tr>`);
}
function render(s) {
  last = s;
  const c = s.clock;
  $('clockText').textContent = `模拟时钟 ${c.now}${c.paused ? '（已暂停）' : ''} 倍速 准备${c.scales.prepare} 排队${c.scales.queue} 计费${c.scales.billing} 日历${c.scales.calendar}`;
  $('pauseBtn').textContent = c.paused ? '继续时钟' : '暂停时钟';
  for (const [id, lane] of [['scalePrepare', 'prepare'], ['scaleQueue', 'queue'], ['scaleBilling', 'billing'], ['scaleCalendar', 'calendar']])
    if (document.activeElement !== $(id)) $(id).value = c.scales[lane];
  const userOptions = s.users.map(u => [u.uid, `${u.uid} ${u.account_name}`]);
  fillSelect($('uid'), userOptions);
  fillSelect($('payUid'), userOptions);
  fillSelect($('scanUid'), [['new', '新微信用户'], ...userOptions]);
  const zoneOptions = Object.entries(s.zones).map(([id, z]) => [id, `${id} ${z.name}`]);
  document.querySelectorAll('.zoneSelect').forEach(sel => fillSelect(sel, zoneOptions));
  if ($('zoneMachines').value === '') fillZoneForm();
  $('qr').innerHTML = rows(s.qr_codes, '无', 6, (q, i) => `<tr><td>${esc(q.code)}</td><td>${q.kind === 'bind' ? '绑定' : '登录'}</td>
    <td>${esc(q.uuid)}</td><td>${q.kind === 'bind' ? esc(q.uid) : `<label>身份 <select id="qs${i}"><option value="new">新微信用户</option>${userOptions.map(([v, t]) => `<option value="${v}">${esc(t)}</option>`).join('')}</select></label>`}</td>
    <td>${esc(q.expires_in)}</td><td><button onclick="${q.kind === 'bind' ? `post('/sim/scan',{code:'${esc(q.code)}'})` : `scanCode('${esc(q.code)}','qs${i}')`}">扫码</button></td></tr>`);
  $('sms').innerHTML = rows(s.sms_codes, '无短信验证码', 4, m => `<tr><td>${esc(m.phone)}</td><td>${m.mode ? '绑定' : '登录'}</td><td><b>${esc(m.code)}</b></td><td>${esc(m.expires_in)}</td></tr>`);
  $('pay').innerHTML = rows(s.payments, '无待支付订单', 6, o => `<tr><td>${esc(o.id)}</td><td>${esc(o.uid)}</td><td>${esc(o.sale_name)}</td>
    <td>${esc(o.price)}</td><td>${esc(o.expires_in)}</td><td><button onclick="post('/sim/pay',{order_id:'${esc(o.id)}'})">支付</button></td></tr>`);
  renderUsers();
  renderCards();
  $('zones').innerHTML = Object.entries(s.zones).map(([id, z]) => `<tr><td>${esc(id)}</td><td>${esc(z.name)}</td><td>${esc(z.machines)}</td>
    <td>${esc(z.busy_others)}</td><td>${esc(z.waiting_others)}</td><td>${z.idle ? '是' : '否'}</td><td>${esc(z.queue_no)}</td>
    <td>${esc(z.in_use.join(','))}</td><td>${esc(z.queue.join(','))}</td><td>${esc(z.turnover_seconds)}</td><td>${z.no_dial_points ? '是' : ''}</td></tr>`).join('');
  $('faults').innerHTML = rows(s.faults, '无故障', 5, f => `<tr><td>${esc(f.path)}</td><td>${esc(f.kind)}</td>
    <td>${esc(JSON.stringify(f.body ?? f.status ?? f.code ?? f.delay_ms ?? ''))}</td><td>${f.remaining < 0 ? '不限' : esc(f.remaining)}</td>
    <td><button onclick="clearFault('${esc(f.path)}')">清除</button></td></tr>`);
  $('echo').innerHTML = s.echo.map(e => `<tr><td>${esc(e.zone_id)}</td><td>${esc(e.operator)}</td><td>${esc(e.rtt_ms)}</td><td>${esc(e.mode)}</td></tr>`).join('');
  const up = s.update;
  $('updateText').textContent = `当前：${up.enabled ? '提供 ' + up.version + (up.force_upgrade ? '（强制）' : '') : '不提供'}，限速 ${up.rate ?? 0} B/s`;
  $('conns').innerHTML = rows(s.push_connections, '无推送连接', 2, p => `<tr><td>${esc(p.uid)}</td><td>${esc(p.machine_id)}</td></tr>`);
  renderOffers(s.offers);
}
function renderOffers(o) {
  const g = o.new_user_gift;
  $('giftText').textContent = g ? `当前：${g.sale_type === 101 ? g.sale_value + ' 分钟' : g.sale_value + ' 金币'}，`
    + ('sale_period' in g ? `有效期 ${g.sale_period} 小时` : '不返回 sale_period（按 24 小时）') : '当前：无新人礼';
  const scope = c => c.uid ? '仅 ' + c.uid : c.per_user ? '每人一次' : '全体一次';
  $('codes').innerHTML = rows(o.exchange_codes, '无兑换码', 5, c => `<tr><td>${esc(c.code)}</td><td>${esc(c.coin ?? '')}</td>
    <td>${esc(c.minutes ?? '')}</td><td>${esc(scope(c))}</td><td>${esc(c.used)}</td></tr>`);
  const items = o.mall.sku_list || [];
  $('mallText').textContent = `当前目录 ${items.length} 件：` + items.map(i => `${i.name}(${i.id}, 类型${i.type}, ${i.price}分)`).join('、');
  if ($('mallItems').value === '') loadMall();
}
function renderRequests(list) {
  $('requests').innerHTML = rows(list, '无', 6, r => `<tr><td>${esc(r.seq)}</td><td>${esc(String(r.time).slice(11, 19))}</td>
    <td>${esc(r.method)} ${esc(r.path)}</td><td>${esc(r.uid ?? '')}</td>
    <td>${r.fault ? '故障 ' + esc(r.fault) + ' ' : ''}${r.status !== undefined ? 'HTTP ' + esc(r.status) : ''}${r.code !== undefined ? ' code ' + esc(r.code) : ''}</td>
    <td class="body">${esc(typeof r.body === 'string' ? r.body : JSON.stringify(r.body))}</td></tr>`);
}
async function refresh() {
  const s = await (await fetch('/sim/state')).json();
  render(s);
  renderRequests((await (await fetch('/sim/requests')).json()).requests.slice(-20).reverse());
  const ev = (await (await fetch('/sim/events')).json()).events.slice(-15).reverse();
  $('events').innerHTML = rows(ev, '无', 4, e => {
    const {seq, time, kind, ...rest} = e;
    return `<tr><td>${esc(seq)}</td><td>${esc(String(time).slice(11, 19))}</td><td>${esc(kind)}</td><td>${esc(JSON.stringify(rest))}</td></tr>`;
  });
}
refresh();
// Refreshes by itself, but not while a list is open under the pointer.
setInterval(() => { if ($('autoRefresh').checked && !document.querySelector('select:focus')) refresh(); }, 1500);
