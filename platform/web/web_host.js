// The page's side of the browser host (web_host.cpp), linked into
// velmora.js as an emscripten library. Each function hands the call to the
// page object the page's script puts at Module.velmoraPage before the
// program starts (page/velmora_page.js says what each one does); only
// velmora_page_sleep gives the page the flow, through ASYNCIFY.
mergeInto(LibraryManager.library, {
  velmora_page_attach: function (host, view) {
    Module.velmoraPage.attach(host, view);
  },
  velmora_page_sleep: function (ms, wakeOnInput) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.velmoraPage.sleep(ms, wakeOnInput !== 0, wakeUp);
    });
  },
  velmora_page_input_count: function () {
    return Module.velmoraPage.inputCount;
  },
  velmora_page_pointer: function (out) {
    Module.velmoraPage.pointer(HEAP32.subarray(out >> 2, (out >> 2) + 12));
  },
  velmora_page_key: function () {
    return Module.velmoraPage.key();
  },
  velmora_page_canvas: function (out) {
    Module.velmoraPage.canvasSize(HEAP32.subarray(out >> 2, (out >> 2) + 3));
  },
  velmora_page_draw: function (pixels, width, height, rgb, x, y, pictureWidth, pictureHeight) {
    Module.velmoraPage.draw(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                            HEAPU8.subarray(rgb, rgb + 48), x, y, pictureWidth, pictureHeight);
  },
  velmora_page_tone: function (frequencyHz, seconds) {
    Module.velmoraPage.tone(frequencyHz, seconds);
  },
  velmora_page_take_open: function (buffer, size, untilInput) {
    const open = Module.velmoraPage.takeOpen();
    if (!open) return 0;
    HEAP32[untilInput >> 2] = open.untilInput ? 1 : 0;
    return stringToUTF8(open.path, buffer, size);
  },
  velmora_page_ended: function () {
    Module.velmoraPage.ended();
  },
});
