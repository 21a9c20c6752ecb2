/* TARVEN database: every table, generator, trigger and procedure the module uses.
   Run by isql-fb right after "create database"; SQL dialect 3, default character set
   WIN1252 (the program connects without a character set and sends 8-bit ANSI text). */

set sql dialect 3;

/* ---- users and their privilege flags ---------------------------------------------- */
create generator gen_employees_kode;

create table employees (
  kode       integer not null primary key,
  nama       varchar(40),
  passwd     varchar(40),
  adm        smallint,
  master     smallint,
  manajer    smallint,
  kasir      smallint,
  report     smallint,
  beli       smallint,
  pembelian  smallint,
  penjualan  smallint,
  keuangan   smallint,
  laporan    smallint,
  setting    smallint,
  barang     smallint,
  box        smallint
);

/* ---- health centres ------------------------------------------------------------------- */
create table puskesmas (
  id_puskesmas integer not null primary key,
  nama         varchar(60),
  desa         varchar(40),
  kecamatan    varchar(40),
  kota         varchar(40),
  prop         varchar(40),
  adl_aktif    smallint
);

/* ---- doctors: the name is the key ----------------------------------------------------- */
create table dokter (
  nama     varchar(50) not null primary key,
  nip      varchar(30),
  jabatan  varchar(40)
);

/* ---- clinic units ---------------------------------------------------------------------- */
create generator gen_m_poli_id;

create table m_poli (
  id_poli  integer not null primary key,
  poli     varchar(40)
);

/* ---- maintenance-fee settings ---------------------------------------------------------- */
create generator gen_mantain_fee_idx;

create table mantain_fee (
  idx         integer not null primary key,
  dipake      smallint default 0,
  fee         numeric(15,2),
  fee_rawat0  numeric(15,2)
);

/* ---- sales (read by the monthly fee view) --------------------------------------------- */
create generator gen_jual_id;

create table jual (
  jual_id    bigint not null primary key,
  jual_kode  varchar(20),
  tanggal    date not null,
  tahun      integer not null,
  bulan      integer not null,
  fee_rawat  numeric(15,2)
);

/* Serves "where tahun = ? and bulan = ? group by tanggal order by tanggal". */
create index idx_jual_periode on jual (tahun, bulan, tanggal);

/* ---- month names ----------------------------------------------------------------------- */
create table m_bulan (
  bulan       smallint not null primary key,
  bulan_teks  varchar(20) not null
);

/* ---- session log ----------------------------------------------------------------------- */
create generator gen_log_pemakai;

create table log_pemakai (
  log_kode  varchar(20) not null primary key,
  pemakai   varchar(40),
  mulai     timestamp not null,
  selesai   timestamp
);
/* The session history reads the newest sessions of a range of days, and for a session
   without an end whether its user signed in again later: both without reading the whole log. */
create descending index idx_log_pemakai_mulai on log_pemakai (mulai);
create index idx_log_pemakai_pemakai on log_pemakai (pemakai, mulai);

set term ^ ;

/* Keys the module leaves to the database: a missing KODE, ID_POLI null or 0, IDX. */
create trigger employees_bi for employees active before insert position 0 as
begin
  if (new.kode is null) then new.kode = next value for gen_employees_kode;
end^

create trigger m_poli_bi for m_poli active before insert position 0 as
begin
  if (new.id_poli is null or new.id_poli = 0) then new.id_poli = next value for gen_m_poli_id;
end^

create trigger mantain_fee_bi for mantain_fee active before insert position 0 as
begin
  if (new.idx is null) then new.idx = next value for gen_mantain_fee_idx;
end^

create trigger jual_bi for jual active before insert position 0 as
begin
  if (new.jual_id is null) then new.jual_id = next value for gen_jual_id;
end^

/* Start of a session: records the user and the time, returns the session code. */
create procedure proses_log_pemakai (ip_pemakai varchar(40))
returns (log_kode varchar(20))
as
begin
  log_kode = 'L' || lpad(next value for gen_log_pemakai, 9, '0');
  insert into log_pemakai (log_kode, pemakai, mulai)
    values (:log_kode, :ip_pemakai, current_timestamp);
  suspend;
end^

/* End of a session: stamps the end time of the session with that code. */
create procedure proses_logout_pemakai (ip_login varchar(20))
as
begin
  update log_pemakai set selesai = current_timestamp
    where log_kode = :ip_login and selesai is null;
end^

/* Heading of the monthly fee statement: one row. The name and the address are as long as
   an installation may write them (the program cuts longer ones to what is declared here). */
create procedure rpt_rentangthbl (
  ip_institusi varchar(1000), ip_alamat varchar(1000), ip_tahun integer, ip_bulan integer)
returns (institusi varchar(1000), alamat varchar(1000), bulan_teks varchar(20), tahun integer, bulan integer)
as
begin
  institusi = ip_institusi;
  alamat = ip_alamat;
  tahun = ip_tahun;
  bulan = ip_bulan;
  bulan_teks = '';
  select bulan_teks from m_bulan where bulan = :ip_bulan into :bulan_teks;
  suspend;
end^

/* Heading of a statement over a date range: one row. */
create procedure rpt_rentangtanggal (
  ip_institusi varchar(1000), ip_alamat varchar(1000), ip_tgl1 date, ip_tgl2 date)
returns (institusi varchar(1000), alamat varchar(1000), tgl1 date, tgl2 date)
as
begin
  institusi = ip_institusi;
  alamat = ip_alamat;
  tgl1 = ip_tgl1;
  tgl2 = ip_tgl2;
  suspend;
end^


/* ---- change trail: who changed which record or right, when, from which workstation ------
   One row per changed column, written by the triggers below in the transaction of the change
   itself, so a change and its entries are committed or rolled back together. The module puts
   the signed-in user and the workstation's host name into the USER_SESSION context of each of
   its attachments (TARVEN_PEMAKAI, TARVEN_WORKSTATION); an attachment without them (another
   program of the suite, an administrator's isql) writes these tables as before, unrecorded.
   Each part starts with a "trail-part" line naming its object: tarven-dbsetup upgrade adds
   exactly the parts an older database lacks. */

/* trail-part table JEJAK_PERUBAHAN */
create table jejak_perubahan (
  id           bigint not null primary key,
  waktu        timestamp not null,
  pemakai      varchar(40),
  workstation  varchar(255),
  tabel        varchar(31) not null,
  kunci        varchar(60) not null,
  aksi         varchar(10) not null,
  kolom        varchar(31) not null,
  nilai_lama   varchar(100),
  nilai_baru   varchar(100)
)^

/* trail-part generator GEN_JEJAK_PERUBAHAN */
create generator gen_jejak_perubahan^

/* trail-part index IDX_JEJAK_WAKTU
   The trail is read newest first, a page at a time: this index serves the order. */
create descending index idx_jejak_waktu on jejak_perubahan (waktu, id)^

/* trail-part procedure JEJAK_KOLOM
   One entry when the column's value changed (an insert changes it from nothing, a delete to
   nothing); the old and the new value as text. */
create procedure jejak_kolom (
  tabel varchar(31), kunci varchar(60), aksi varchar(10), kolom varchar(31),
  lama varchar(100), baru varchar(100))
as
begin
  if (lama is distinct from baru) then
    insert into jejak_perubahan (id, waktu, pemakai, workstation, tabel, kunci, aksi, kolom, nilai_lama, nilai_baru)
      values (next value for gen_jejak_perubahan, current_timestamp,
              rdb$get_context('USER_SESSION', 'TARVEN_PEMAKAI'),
              rdb$get_context('USER_SESSION', 'TARVEN_WORKSTATION'),
              :tabel, :kunci, :aksi, :kolom, :lama, :baru);
end^
grant insert on jejak_perubahan to procedure jejak_kolom^
grant usage on generator gen_jejak_perubahan to procedure jejak_kolom^

/* trail-part trigger EMPLOYEES_JEJAK */
create trigger employees_jejak for employees active after insert or update or delete position 100 as
declare kunci varchar(60);
declare aksi varchar(10);
begin
  if (rdb$get_context('USER_SESSION', 'TARVEN_PEMAKAI') is null) then exit;
  kunci = coalesce(new.kode, old.kode);
  aksi = trim(iif(inserting, 'TAMBAH', iif(updating, 'UBAH', 'HAPUS')));
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'KODE', old.kode, new.kode);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'NAMA', old.nama, new.nama);
  /* a password is recorded as changed, never its value */
  if (old.passwd is distinct from new.passwd) then
    execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'PASSWD', null, trim(iif(deleting, 'dihapus', 'diubah')));
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'ADM', old.adm, new.adm);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'MASTER', old.master, new.master);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'MANAJER', old.manajer, new.manajer);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'KASIR', old.kasir, new.kasir);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'REPORT', old.report, new.report);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'BELI', old.beli, new.beli);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'PEMBELIAN', old.pembelian, new.pembelian);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'PENJUALAN', old.penjualan, new.penjualan);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'KEUANGAN', old.keuangan, new.keuangan);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'LAPORAN', old.laporan, new.laporan);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'SETTING', old.setting, new.setting);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'BARANG', old.barang, new.barang);
  execute procedure jejak_kolom('EMPLOYEES', :kunci, :aksi, 'BOX', old.box, new.box);
end^
grant execute on procedure jejak_kolom to trigger employees_jejak^

/* trail-part trigger DOKTER_JEJAK */
create trigger dokter_jejak for dokter active after insert or update or delete position 100 as
declare kunci varchar(60);
declare aksi varchar(10);
begin
  if (rdb$get_context('USER_SESSION', 'TARVEN_PEMAKAI') is null) then exit;
  kunci = coalesce(new.nama, old.nama);
  aksi = trim(iif(inserting, 'TAMBAH', iif(updating, 'UBAH', 'HAPUS')));
  execute procedure jejak_kolom('DOKTER', :kunci, :aksi, 'NAMA', old.nama, new.nama);
  execute procedure jejak_kolom('DOKTER', :kunci, :aksi, 'NIP', old.nip, new.nip);
  execute procedure jejak_kolom('DOKTER', :kunci, :aksi, 'JABATAN', old.jabatan, new.jabatan);
end^
grant execute on procedure jejak_kolom to trigger dokter_jejak^

/* trail-part trigger M_POLI_JEJAK */
create trigger m_poli_jejak for m_poli active after insert or update or delete position 100 as
declare kunci varchar(60);
declare aksi varchar(10);
begin
  if (rdb$get_context('USER_SESSION', 'TARVEN_PEMAKAI') is null) then exit;
  kunci = coalesce(new.id_poli, old.id_poli);
  aksi = trim(iif(inserting, 'TAMBAH', iif(updating, 'UBAH', 'HAPUS')));
  execute procedure jejak_kolom('M_POLI', :kunci, :aksi, 'ID_POLI', old.id_poli, new.id_poli);
  execute procedure jejak_kolom('M_POLI', :kunci, :aksi, 'POLI', old.poli, new.poli);
end^
grant execute on procedure jejak_kolom to trigger m_poli_jejak^

/* trail-part trigger PUSKESMAS_JEJAK */
create trigger puskesmas_jejak for puskesmas active after insert or update or delete position 100 as
declare kunci varchar(60);
declare aksi varchar(10);
begin
  if (rdb$get_context('USER_SESSION', 'TARVEN_PEMAKAI') is null) then exit;
  kunci = coalesce(new.id_puskesmas, old.id_puskesmas);
  aksi = trim(iif(inserting, 'TAMBAH', iif(updating, 'UBAH', 'HAPUS')));
  execute procedure jejak_kolom('PUSKESMAS', :kunci, :aksi, 'ID_PUSKESMAS', old.id_puskesmas, new.id_puskesmas);
  execute procedure jejak_kolom('PUSKESMAS', :kunci, :aksi, 'NAMA', old.nama, new.nama);
  execute procedure jejak_kolom('PUSKESMAS', :kunci, :aksi, 'DESA', old.desa, new.desa);
  execute procedure jejak_kolom('PUSKESMAS', :kunci, :aksi, 'KECAMATAN', old.kecamatan, new.kecamatan);
  execute procedure jejak_kolom('PUSKESMAS', :kunci, :aksi, 'KOTA', old.kota, new.kota);
  execute procedure jejak_kolom('PUSKESMAS', :kunci, :aksi, 'PROP', old.prop, new.prop);
  execute procedure jejak_kolom('PUSKESMAS', :kunci, :aksi, 'ADL_AKTIF', old.adl_aktif, new.adl_aktif);
end^
grant execute on procedure jejak_kolom to trigger puskesmas_jejak^

/* trail-part end */
set term ; ^

commit;

insert into m_bulan (bulan, bulan_teks) values (1, 'Januari');
insert into m_bulan (bulan, bulan_teks) values (2, 'Februari');
insert into m_bulan (bulan, bulan_teks) values (3, 'Maret');
insert into m_bulan (bulan, bulan_teks) values (4, 'April');
insert into m_bulan (bulan, bulan_teks) values (5, 'Mei');
insert into m_bulan (bulan, bulan_teks) values (6, 'Juni');
insert into m_bulan (bulan, bulan_teks) values (7, 'Juli');
insert into m_bulan (bulan, bulan_teks) values (8, 'Agustus');
insert into m_bulan (bulan, bulan_teks) values (9, 'September');
insert into m_bulan (bulan, bulan_teks) values (10, 'Oktober');
insert into m_bulan (bulan, bulan_teks) values (11, 'November');
insert into m_bulan (bulan, bulan_teks) values (12, 'Desember');

commit;
