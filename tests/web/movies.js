// The movies the browser tests open, as bytes (the lines end in CR LF; a
// tile's text holds any byte). Small ones that pin what a load leaves in
// the block buffers and every kind the tools make, and a seeded design of
// 2000 records for the redraw's speed.
'use strict';

const bytes = (text) => Buffer.from(text, 'latin1');

const small = {
  BOXES: '20,30,60,70,1,0,"",5\r\n100,30,140,70,2,0,"",5\r\n180,30,220,70,3,0,"",5\r\n',
  STAMP: '0,100,20,120,3,0,"",5\r\n0,0,100,50,0,0,"",12\r\n0,100,20,120,0,0,"",9\r\n' +
         '0,0,150,60,0,0,"",11\r\n0,0,200,80,0,0,"",12\r\n',
  FRAME: '0,40,319,199,2,0,"",5\r\n0,0,100,50,0,0,"A",17\r\n',
  MIRROR: '10,10,60,40,2,0,"",5\r\n0,0,30,20,1,0,"",1\r\n0,0,70,50,0,0,"A",19\r\n' +
          '100,100,120,110,3,0,"",5\r\n100,100,120,110,0,0,"A",21\r\n' +
          '250,150,30,3,1,0,"",3\r\n250,150,0,2,3,0,"1",7\r\n160,100,30,1,5,0,"A",13\r\n',
  LETTERS: '0,0,40,60,0,0,"VELMORA 1.0",6\r\n160,110,50,1,1,0,"",3\r\n' +
           '160,110,1,1,2,0,"U\xaa\x11\x88",8\r\n10,150,300,190,2,0,"",4\r\n' +
           '20,170,3,2,2,0,"1",7\r\n60,20,30,3,2,3,"A",2\r\n',
};

// A seeded design of `count` records in the mix a user draws: lines,
// boxes, filled boxes, circles, ellipses, then paint and tile fills seeded
// inside them (and leaking out of some).
function design(count, seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state;
  };
  const between = (low, high) => low + (next() % (high - low + 1));
  const x = () => between(0, 319), y = () => between(0, 199), colour = () => between(1, 3);
  const lines = [];
  const line = (p, text, kind) => lines.push(p.join(',') + ',"' + text + '",' + kind + '\r\n');
  while (lines.length < count) {
    const pick = between(0, 9);
    if (pick <= 2) line([x(), y(), x(), y(), colour(), 0], '', 1);
    else if (pick === 3) line([x(), y(), x(), y(), colour(), 0], '', 4);
    else if (pick === 4) line([x(), y(), between(0, 319), between(0, 199), colour(), 0], '', 5);
    else if (pick === 5) line([x(), y(), between(3, 60), colour(), 1, 0], '', 3);
    else if (pick === 6) line([x(), y(), between(3, 60), colour(), between(1, 4), between(1, 4)], 'A', 2);
    else if (pick <= 8) line([x(), y(), 1, colour(), colour(), 0], '1', 7);
    else {
      let tile = '';
      // Any byte but those that end a line or the file.
      for (let r = between(1, 4); r > 0; r--) {
        let b = between(1, 255);
        if (b === 10 || b === 13 || b === 26) b = 0x55;
        tile += String.fromCharCode(b);
      }
      line([x(), y(), 1, colour(), 2, 0], tile, 8);
    }
  }
  return bytes(lines.join(''));
}

const movies = {};
for (const [name, text] of Object.entries(small)) movies[name] = bytes(text);

module.exports = { movies, design };
