(function (bridgeKey) {
  "use strict";
  if (Object.prototype.hasOwnProperty.call(window, "__QUORVALE__")) return;

  // Every built-in that a request or its answer passes through, taken before any script of
  // the page runs: what the page later puts in their place is never called.
  var call = Function.prototype.call;
  var uncurry = function (method) { return call.bind(method); };
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.quorvale;
  var post = channel ? channel.postMessage.bind(channel) : null;
  var stringify = JSON.stringify;
  var toText = String;
  var PromiseType = Promise;
  var promiseThen = uncurry(Promise.prototype.then);
  var rejectedPromise = Promise.reject.bind(Promise);
  var MapType = Map;
  var mapGet = uncurry(Map.prototype.get);
  var mapSet = uncurry(Map.prototype.set);
  var mapHas = uncurry(Map.prototype.has);
  var mapDelete = uncurry(Map.prototype["delete"]);
  var Uint32Type = Uint32Array;
  var randomValues = crypto.getRandomValues.bind(crypto);
  var later = setTimeout;
  var freeze = Object.freeze;
  var define = Object.defineProperty;
  var bareObject = Object.create.bind(Object, null);

  var pending = new MapType();   // callback id -> one request's settle functions
  var listeners = new MapType(); // callback id -> event handler, called for every event

  function freshId() {
    var cell = new Uint32Type(1);
    for (;;) {
      randomValues(cell);
      var id = cell[0];
      if (id !== 0 && !mapHas(pending, id) && !mapHas(listeners, id)) return id;
    }
  }

  function invoke(cmd, args) {
    if (args === undefined) args = {};
    return new PromiseType(function (resolve, reject) {
      if (!post) {
        reject("the native bridge is not available in this page");
        return;
      }
      // Made whole at once: a setter the page puts on Object.prototype sees none of it.
      var entry = { resolve: resolve, reject: reject, success: freshId(), error: 0 };
      mapSet(pending, entry.success, entry);
      entry.error = freshId();
      mapSet(pending, entry.error, entry);
      try {
        // Without a prototype, a toJSON that the page puts on Object.prototype never sees
        // the message (and its key). The key and the callback ids come first: the native
        // side reads no further before it knows the key.
        var message = bareObject();
        message.key = bridgeKey;
        message.success = entry.success;
        message.error = entry.error;
        message.cmd = toText(cmd);
        message.args = args;
        post(stringify(message));
      } catch (e) {
        mapDelete(pending, entry.success);
        mapDelete(pending, entry.error);
        reject(e);
      }
    });
  }

  function settle(id, value) {
    var listener = mapGet(listeners, id);
    if (listener) {
      try {
        listener(value);
      } catch (e) {
        later(function () { throw e; });
      }
      return;
    }
    var entry = mapGet(pending, id);
    if (!entry) return;
    mapDelete(pending, entry.success);
    mapDelete(pending, entry.error);
    if (id === entry.success) entry.resolve(value);
    else entry.reject(value);
  }

  function api(request, args) {
    return invoke("__api:" + request, args);
  }

  // Window features: the page's own window, or the one with the given label.
  var windowFeatures = {
    scaleFactor: "scale_factor",
    innerPosition: "inner_position",
    outerPosition: "outer_position",
    innerSize: "inner_size",
    outerSize: "outer_size",
    isFullscreen: "is_fullscreen",
    isMinimized: "is_minimized",
    isMaximized: "is_maximized",
    isFocused: "is_focused",
    isDecorated: "is_decorated",
    isResizable: "is_resizable",
    isMaximizable: "is_maximizable",
    isMinimizable: "is_minimizable",
    isClosable: "is_closable",
    isVisible: "is_visible",
    title: "title",
    currentMonitor: "current_monitor",
    primaryMonitor: "primary_monitor",
    availableMonitors: "available_monitors",
    theme: "theme",
    toggleDevtools: "toggle_devtools",
    show: "show",
    hide: "hide",
    close: "close",
    center: "center",
    print: "print",
    setSize: "set_size",
    setMinSize: "set_min_size",
    setMaxSize: "set_max_size",
    setPosition: "set_position",
    setTitle: "set_title",
    setFullscreen: "set_fullscreen",
    setIcon: "set_icon",
    setDecorations: "set_decorations",
    setAlwaysOnTop: "set_always_on_top",
    setContentProtected: "set_content_protected",
    setSkipTaskbar: "set_skip_taskbar",
    setCursorGrab: "set_cursor_grab",
    setCursorVisible: "set_cursor_visible",
    setCursorIcon: "set_cursor_icon",
    setCursorPosition: "set_cursor_position",
    setIgnoreCursorEvents: "set_ignore_cursor_events",
    setResizable: "set_resizable",
    setFocus: "set_focus",
    maximize: "maximize",
    unmaximize: "unmaximize",
    toggleMaximize: "toggle_maximize",
    minimize: "minimize",
    unminimize: "unminimize",
    startDragging: "start_dragging",
    requestUserAttention: "request_user_attention"
  };

  function windowApi(label) {
    var methods = {};
    Object.keys(windowFeatures).forEach(function (name) {
      methods[name] = function (value) {
        var args = {};
        if (label !== undefined) args.label = label;
        if (arguments.length > 0) args.value = value;
        return api("window." + windowFeatures[name], args);
      };
    });
    return methods;
  }

  var windowModule = windowApi(undefined);
  windowModule.of = function (label) { return freeze(windowApi(String(label))); };

  function listen(event, handler) {
    if (typeof handler !== "function") return rejectedPromise("event.listen needs a handler function");
    var id = freshId();
    mapSet(listeners, id, handler);
    return promiseThen(api("event.listen", { event: event, handler: id }),
      function () {
        return function () { return unlisten(event, id); };
      },
      function (error) {
        mapDelete(listeners, id);
        throw error;
      });
  }

  function unlisten(event, id) {
    mapDelete(listeners, id);
    return api("event.unlisten", { event: event, id: id });
  }

  function once(event, handler) {
    var stop = null;
    return promiseThen(listen(event, function (e) {
      if (stop) stop();
      handler(e);
    }), function (unlistenFn) {
      stop = unlistenFn;
      return unlistenFn;
    });
  }

  var quorvale = {
    invoke: invoke,
    app: freeze({
      getVersion: function () { return api("app.version"); },
      getName: function () { return api("app.name"); },
      getFrameworkVersion: function () { return api("app.framework_version"); },
      show: function () { return api("app.show"); },
      hide: function () { return api("app.hide"); }
    }),
    window: freeze(windowModule),
    shell: freeze({
      open: function (path, openWith) {
        var args = { path: path };
        if (openWith !== undefined) args["with"] = openWith;
        return api("shell.open", args);
      },
      execute: function (program, args) { return api("shell.execute", { program: program, args: args }); },
      spawn: function (program, args) { return api("shell.spawn", { program: program, args: args }); },
      stdinWrite: function (pid, data) { return api("shell.stdin_write", { pid: pid, data: data }); },
      killChild: function (pid) { return api("shell.kill_child", { pid: pid }); }
    }),
    event: freeze({
      listen: listen,
      once: once,
      unlisten: unlisten,
      emit: function (event, payload) { return api("event.emit", { event: event, payload: payload }); }
    }),
    cli: freeze({
      getMatches: function () { return api("cli.matches"); }
    }),
    notification: freeze({
      requestPermission: function () { return api("notification.request_permission"); },
      isPermissionGranted: function () { return api("notification.is_permission_granted"); },
      sendNotification: function (options) { return api("notification.send", { options: options }); }
    })
  };

  define(window, "__QUORVALE__", { value: freeze(quorvale), writable: false, configurable: false, enumerable: false });
  define(window, "__QUORVALE_CB__", { value: settle, writable: false, configurable: false, enumerable: false });

  // Ctrl+Shift+I on the physical I key, whatever the keyboard layout.
  window.addEventListener("keydown", function (event) {
    if (event.ctrlKey && event.shiftKey && !event.altKey && !event.metaKey && event.code === "KeyI") {
      event.preventDefault();
      promiseThen(api("window.toggle_devtools"), undefined, function () {});
    }
  }, true);
})
