#!/usr/bin/env python3
"""A stand-in for the Zarvel community service, for tests (Python 3 standard library only).

It speaks the service's JSON protocol from in-memory state: token refresh with rotating refresh
tokens, the profile, the catalogue listing, device-code sign-in with a verification page that
approves a code, preset uploads (multipart, split on the boundary by hand so that the bytes are
exact; answered 201 with a new slug) and downloads of what was uploaded. Tests drive it through
control endpoints under /__test/:

  POST /__test/reset         forget everything (state, scripts, recorded requests)
  POST /__test/seed          merge state: {"presets": [...], "pageCap": n, "tokenLifetime": s,
                             "deviceInterval": s, "deviceHandle": h,
                             "users": [{"handle", "refreshToken", "accessToken"?}]}
  POST /__test/script        queue a canned reply: {"method", "path", "queryContains", "status", "headers": {},
                             "body": text or JSON, "bodySize": n (body of n "x"s), "bodyBase64": b,
                             "contentLength": n (announced instead of the true length; the
                             connection closes after the body), "delayMs",
                             "repeat": {"head", "item", "joiner", "tail", "times"} (a body of `times`
                             items, e.g. a listing page of thousands of entries),
                             "trickle": {"bytes": n, "everyMs": m} (the body sent n bytes at a time,
                             m ms apart, until done or the client goes away),
                             "count" (default 1; 0 means for ever)}
                             or a held request: {"method", "path", "hold": name} keeps the request
                             waiting until /__test/release names it, then the protocol answers it
                             (from the state as it is then)
  POST /__test/release       {"hold": name} lets the requests held under that name go on
  POST /__test/expire-token  {"accessToken": t} expires that access token, {} every one
  GET  /__test/requests      {"requests": [{"method", "path", "query", "headers": [[k, v]...], "body",
                             "parts" (multipart bodies only): [{"name", "filename", "contentType",
                             "data" (base64)}]}]}

Canned replies are matched by method and path (without the query; "queryContains", when given,
must be part of the query string) before the protocol handlers, oldest first. Every request outside /__test/ is recorded.

It listens on 127.0.0.1 at a free port and writes that port to --port-file once it accepts
connections; it exits by itself when its parent process is gone.
"""

import argparse
import base64
import json
import os
import threading
import time
from datetime import datetime, timezone
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs


def parse_time(text):
    """Service time stamps: ISO 8601, a blank allowed for the T, UTC unless a zone is given."""
    if not text:
        return datetime.fromtimestamp(0, timezone.utc)
    text = text.replace(" ", "T")
    if text.endswith("Z"):
        text = text[:-1] + "+00:00"
    parsed = datetime.fromisoformat(text)
    return parsed if parsed.tzinfo else parsed.replace(tzinfo=timezone.utc)


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        self.presets = []
        self.page_cap = 1000
        self.token_lifetime = 3600
        self.device_interval = 5
        self.device_handle = "newuser"
        self.refresh_tokens = {}  # refresh token -> handle
        self.access_tokens = {}  # access token -> {"handle", "expired"}
        self.devices = {}  # device code -> {"userCode", "approved", "consumed", "body"}
        self.scripts = []
        self.requests = []
        self.uploads = {}  # slug -> {"filename", "data"}
        self.counter = 0
        for event in getattr(self, "holds", {}).values():
            event.set()  # nothing stays held across a reset
        self.holds = {}  # hold name -> threading.Event

    def hold_event(self, name):
        return self.holds.setdefault(name, threading.Event())

    def next_id(self):
        self.counter += 1
        return self.counter

    def issue_pair(self, handle):
        n = self.next_id()
        access, refresh = "access-%d" % n, "refresh-%d" % n
        self.access_tokens[access] = {"handle": handle, "expired": False}
        self.refresh_tokens[refresh] = handle
        return access, refresh


STATE = State()


class Reply:
    def __init__(self, status=200, body=None, headers=None, raw=None, delay_ms=0, content_length=None,
                 hold=None, trickle=None):
        self.status = status
        self.hold = hold  # an Event to wait for before the protocol answers, instead of this reply
        self.headers = headers or {}
        self.delay_ms = delay_ms
        self.content_length = content_length
        self.trickle = trickle
        if raw is not None:
            self.raw = raw
        elif body is None:
            self.raw = b""
        elif isinstance(body, str):
            self.raw = body.encode("utf-8")
        else:
            self.raw = json.dumps(body).encode("utf-8")
            self.headers.setdefault("Content-Type", "application/json")


def error(status, text):
    return Reply(status, {"error": text})


def bearer(request):
    value = request.headers.get("Authorization", "")
    return value[len("Bearer "):] if value.startswith("Bearer ") else ""


# ---- protocol handlers: each takes (request, query, json body) and returns a Reply ----

def handle_refresh(request, query, body):
    token = body.get("refreshToken", "") if isinstance(body, dict) else ""
    handle = STATE.refresh_tokens.pop(token, None)
    if handle is None:
        return error(401, "session_expired")
    access, refresh = STATE.issue_pair(handle)
    return Reply(200, {"accessToken": access, "refreshToken": refresh,
                       "accessExpiresIn": STATE.token_lifetime})


def handle_me(request, query, body):
    entry = STATE.access_tokens.get(bearer(request))
    if entry is None or entry["expired"]:
        return error(401, "session_expired")
    return Reply(200, {"handle": entry["handle"]})


def handle_list(request, query, body):
    def first(name, default=""):
        return query.get(name, [default])[0]

    try:
        limit = int(first("limit", "50"))
        offset = int(first("offset", "0"))
    except ValueError:
        return error(400, "bad_query")
    limit = max(0, min(limit, STATE.page_cap))
    items = list(STATE.presets)
    if first("type"):
        items = [p for p in items if p.get("type") == first("type")]
    if first("q"):
        needle = first("q").lower()
        items = [p for p in items
                 if needle in (p.get("title", "") + " " + p.get("description", "")).lower()]
    for tag in query.get("tag", []):
        items = [p for p in items if tag.lower() in [t.lower() for t in p.get("tags", [])]]
    if first("since"):
        since = parse_time(first("since"))
        items = [p for p in items
                 if parse_time(p.get("updatedAt") or p.get("createdAt")) > since]
    if first("sort", "newest") == "popular":
        items.sort(key=lambda p: p.get("downloadCount", 0), reverse=True)
    else:
        items.sort(key=lambda p: parse_time(p.get("updatedAt") or p.get("createdAt")), reverse=True)
    return Reply(200, {"presets": items[offset:offset + limit], "limit": limit, "offset": offset})


def handle_device_start(request, query, body):
    if not isinstance(body, dict) or not body.get("clientName"):
        return error(400, "client_name_required")
    n = STATE.next_id()
    device_code = "device-%d" % n
    user_code = "KXD-%04d" % n
    STATE.devices[device_code] = {"userCode": user_code, "approved": False, "consumed": False,
                                  "body": body}
    host = request.headers.get("Host", "127.0.0.1")
    return Reply(200, {"deviceCode": device_code, "userCode": user_code,
                       "verificationUrl": "http://%s/verify" % host, "expiresIn": 600,
                       "intervalSeconds": STATE.device_interval})


def handle_device_poll(request, query, body):
    code = body.get("deviceCode", "") if isinstance(body, dict) else ""
    device = STATE.devices.get(code)
    if device is None:
        return error(400, "unknown_device_code")
    if device["consumed"]:
        return Reply(200, {"status": "expired"})
    if not device["approved"]:
        return Reply(200, {"status": "pending"})
    device["consumed"] = True
    access, refresh = STATE.issue_pair(STATE.device_handle)
    return Reply(200, {"status": "approved", "accessToken": access, "refreshToken": refresh,
                       "accessExpiresIn": STATE.token_lifetime})


def handle_verify(request, query, body):
    code = query.get("code", [""])[0]
    for device in STATE.devices.values():
        if device["userCode"] == code and not device["consumed"]:
            device["approved"] = True
            return Reply(200, "Approved", {"Content-Type": "text/plain; charset=utf-8"})
    return Reply(404, "Unknown code", {"Content-Type": "text/plain; charset=utf-8"})


def parse_multipart(content_type, raw):
    """Splits a multipart/form-data body on its boundary by hand, keeping every part's bytes exact."""
    marker = "boundary="
    if "multipart/form-data" not in content_type or marker not in content_type:
        return None
    boundary = content_type.split(marker, 1)[1].split(";", 1)[0].strip().strip('"').encode("latin-1")
    delimiter = b"--" + boundary
    chunks = raw.split(delimiter)
    parts = []
    for chunk in chunks[1:]:
        if chunk.startswith(b"--"):
            break  # the closing delimiter
        if chunk.startswith(b"\r\n"):
            chunk = chunk[2:]
        if chunk.endswith(b"\r\n"):
            chunk = chunk[:-2]
        head, _, data = chunk.partition(b"\r\n\r\n")
        part = {"name": "", "filename": None, "contentType": "", "data": base64.b64encode(data).decode()}
        for line in head.decode("utf-8", errors="replace").split("\r\n"):
            name, _, value = line.partition(":")
            if name.strip().lower() == "content-disposition":
                for item in value.split(";")[1:]:
                    key, _, text = item.strip().partition("=")
                    text = text[1:-1] if text.startswith('"') and text.endswith('"') else text
                    if key == "name":
                        part["name"] = text
                    elif key == "filename":
                        part["filename"] = text
            elif name.strip().lower() == "content-type":
                part["contentType"] = value.strip()
        parts.append(part)
    return parts


def handle_upload(request, query, body):
    entry = STATE.access_tokens.get(bearer(request))
    if entry is None or entry["expired"]:
        return error(401, "session_expired")
    parts = STATE.requests[-1].get("parts") or []
    files = [p for p in parts if p["name"] == "file"]
    if not files:
        return error(400, "file_required")
    slug = "up-%d" % STATE.next_id()
    STATE.uploads[slug] = {"filename": files[0]["filename"], "data": base64.b64decode(files[0]["data"])}
    return Reply(201, {"slug": slug})


def handle_download(request, query, body, slug):
    upload = STATE.uploads.get(slug)
    if upload is None:
        return error(404, "not_found")
    return Reply(200, raw=upload["data"],
                 headers={"Content-Disposition": 'attachment; filename="%s"' % upload["filename"]})


# ---- control handlers ----

def control_reset(request, query, body):
    STATE.reset()
    return Reply(200, {"ok": True})


def control_seed(request, query, body):
    body = body if isinstance(body, dict) else {}
    STATE.presets.extend(body.get("presets", []))
    STATE.page_cap = body.get("pageCap", STATE.page_cap)
    STATE.token_lifetime = body.get("tokenLifetime", STATE.token_lifetime)
    STATE.device_interval = body.get("deviceInterval", STATE.device_interval)
    STATE.device_handle = body.get("deviceHandle", STATE.device_handle)
    for user in body.get("users", []):
        if user.get("refreshToken"):
            STATE.refresh_tokens[user["refreshToken"]] = user["handle"]
        if user.get("accessToken"):
            STATE.access_tokens[user["accessToken"]] = {"handle": user["handle"], "expired": False}
    return Reply(200, {"ok": True})


def control_script(request, query, body):
    if not isinstance(body, dict) or "path" not in body:
        return error(400, "path_required")
    STATE.scripts.append(dict(body, used=0))
    return Reply(200, {"ok": True})


def control_release(request, query, body):
    name = body.get("hold", "") if isinstance(body, dict) else ""
    STATE.hold_event(name).set()
    return Reply(200, {"ok": True})


def control_expire_token(request, query, body):
    token = body.get("accessToken") if isinstance(body, dict) else None
    for name, entry in STATE.access_tokens.items():
        if token is None or name == token:
            entry["expired"] = True
    return Reply(200, {"ok": True})


def control_requests(request, query, body):
    return Reply(200, {"requests": STATE.requests})


ROUTES = {
    ("POST", "/api/auth/refresh"): handle_refresh,
    ("GET", "/api/me"): handle_me,
    ("GET", "/api/community/presets"): handle_list,
    ("POST", "/api/auth/device"): handle_device_start,
    ("POST", "/api/auth/device/poll"): handle_device_poll,
    ("GET", "/verify"): handle_verify,
    ("POST", "/api/upload"): handle_upload,
}

CONTROL_ROUTES = {
    ("POST", "/__test/reset"): control_reset,
    ("POST", "/__test/seed"): control_seed,
    ("POST", "/__test/script"): control_script,
    ("POST", "/__test/release"): control_release,
    ("POST", "/__test/expire-token"): control_expire_token,
    ("GET", "/__test/requests"): control_requests,
}


def take_script(method, path, query):
    for script in STATE.scripts:
        if (script.get("method", "GET") == method and script["path"] == path
                and script.get("queryContains", "") in query):
            script["used"] += 1
            count = script.get("count", 1)
            if count and script["used"] >= count:
                STATE.scripts.remove(script)
            if "hold" in script:
                return Reply(hold=STATE.hold_event(script["hold"]))
            raw = None
            if "bodySize" in script:
                raw = b"x" * int(script["bodySize"])
            elif "bodyBase64" in script:
                raw = base64.b64decode(script["bodyBase64"])
            elif "repeat" in script:
                repeat = script["repeat"]
                items = repeat.get("joiner", "").join([repeat.get("item", "")] * int(repeat.get("times", 0)))
                raw = (repeat.get("head", "") + items + repeat.get("tail", "")).encode("utf-8")
            return Reply(script.get("status", 200), None if raw is not None else script.get("body"),
                         dict(script.get("headers", {})), raw=raw, delay_ms=script.get("delayMs", 0),
                         content_length=script.get("contentLength"), trickle=script.get("trickle"))
    return None


class Handler(BaseHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.dispatch("GET")

    def do_POST(self):
        self.dispatch("POST")

    def do_PUT(self):
        self.dispatch("PUT")

    def do_DELETE(self):
        self.dispatch("DELETE")

    def answer(self, method, path, query, body):
        """The protocol's reply; the caller holds STATE.lock."""
        if method == "GET" and path.startswith("/api/download/"):
            return handle_download(self, query, body, path[len("/api/download/"):])
        handler = ROUTES.get((method, path))
        return handler(self, query, body) if handler else error(404, "not_found")

    def dispatch(self, method):
        # The request target as sent (http.server folds a leading "//" into "/"), split by hand
        # (urlsplit reads a path starting with "//" as a host name).
        words = self.raw_requestline.decode("iso-8859-1").split()
        target = words[1] if len(words) >= 2 else self.path
        path, _, query_string = target.partition("?")
        path = path.partition("#")[0]
        length = int(self.headers.get("Content-Length") or 0)
        raw_body = self.rfile.read(length) if length > 0 else b""
        text = raw_body.decode("utf-8", errors="replace")
        try:
            body = json.loads(text) if text else None
        except ValueError:
            body = None
        query = parse_qs(query_string, keep_blank_values=True)
        key = (method, path)
        parts = parse_multipart(self.headers.get("Content-Type", ""), raw_body)

        with STATE.lock:
            if key in CONTROL_ROUTES:
                reply = CONTROL_ROUTES[key](self, query, body)
            else:
                record = {"method": method, "path": path, "query": query_string,
                          "headers": [[k, v] for k, v in self.headers.items()], "body": text}
                if parts is not None:
                    record["parts"] = parts
                    record["body"] = ""  # binary: the parts carry it, in base64
                STATE.requests.append(record)
                reply = take_script(method, path, query_string)
                if reply is None:
                    reply = self.answer(method, path, query, body)

        if reply.hold is not None:
            reply.hold.wait(60)
            with STATE.lock:
                reply = self.answer(method, path, query, body)

        if reply.delay_ms:
            time.sleep(reply.delay_ms / 1000.0)
        try:
            self.send_response(reply.status)
            for name, value in reply.headers.items():
                self.send_header(name, value)
            length = reply.content_length if reply.content_length is not None else len(reply.raw)
            self.send_header("Content-Length", str(length))
            self.end_headers()
            if reply.trickle:
                self.write_slowly(reply.raw, int(reply.trickle.get("bytes", 1)),
                                  int(reply.trickle.get("everyMs", 1000)))
            else:
                self.wfile.write(reply.raw)
            if reply.content_length is not None:
                self.close_connection = True
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client stopped reading, as clients with a size limit do


    def write_slowly(self, raw, piece, every_ms):
        self.wfile.flush()
        for start in range(0, len(raw), max(1, piece)):
            if start > 0:
                time.sleep(every_ms / 1000.0)
            self.wfile.write(raw[start:start + max(1, piece)])
            self.wfile.flush()


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def watch_parent(parent_pid):
    while True:
        if os.getppid() != parent_pid:
            os._exit(0)
        time.sleep(0.5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()

    server = Server(("127.0.0.1", args.port), Handler)
    threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    temporary = args.port_file + ".tmp"
    with open(temporary, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(temporary, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
